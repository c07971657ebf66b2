#include "shell/skin_reload.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "base/message_text.h"
#include "base/text.h"
#include "shell/error_report.h"
#include "shell/window_frame.h"
#include "skin/configuration.h"
#include "skin/laid_out_window.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "skin/skin_library.h"
#include "skin/window_placement.h"

namespace tavrel::shell {
namespace {

// The configuration pass anchors the browser area once, before the first
// line; the lines here go one at a time.
class BegunOnce final : public skin::SectionHandlers {
 public:
  explicit BegunOnce(skin::SectionHandlers& inner) : inner_(inner) {}
  void BeginConfiguration() override {
    if (std::exchange(begun_, true)) return;
    inner_.BeginConfiguration();
  }
  void ApplyButtonLine(const std::string& line) override { inner_.ApplyButtonLine(line); }
  void ApplyBrowserAreaLine(const std::string& line) override { inner_.ApplyBrowserAreaLine(line); }
  void ApplyHeaderLine(const std::string& line) override { inner_.ApplyHeaderLine(line); }
  void ApplyBackgroundLine(const std::string& line) override { inner_.ApplyBackgroundLine(line); }
  void ApplySearchBoxLine(const std::string& line) override { inner_.ApplySearchBoxLine(line); }
  void ApplyWindowSizeLine(const std::string& line) override { inner_.ApplyWindowSizeLine(line); }
  void AddTextStyleLine(const std::string& line) override { inner_.AddTextStyleLine(line); }
  void ApplyStartLine(const std::string& line) override { inner_.ApplyStartLine(line); }

 private:
  skin::SectionHandlers& inner_;
  bool begun_ = false;
};

// The line's key as the author wrote it, as the author's check names it
// ("BUTTON3"); a line without "=" is cut for the message.
std::string KeyOf(const std::string& line) { return base::CutForMessage(line.substr(0, line.find('='))); }

// The field a button's first fault is in.
std::size_t FaultField(const std::string& line, const std::string& app_dir, const skin::TDovImages& images) {
  const skin::ParsedButton parsed = skin::ParseButtonLine(line, app_dir, images);
  if (parsed.faults.empty()) return 0;
  switch (parsed.faults.front()) {
    case skin::ButtonFault::Kind:
      return 1;
    case skin::ButtonFault::Action:
      return 2;
    case skin::ButtonFault::Definition:
      break;
  }
  return parsed.fields.size();
}

// Pictures a start shows nothing for: the control keeps its design-time
// picture, none.
void NoteMissingPictures(std::size_t number, const std::string& line, SkinTrial& trial,
                         const std::string& app_dir) {
  std::vector<std::string> names;
  if (line.starts_with("BUTTON")) {
    names = skin::ParseButtonLine(line, app_dir, trial.state.SkinImages).picture_names;
  } else if (line.starts_with("HEADER_")) {
    if (auto name = skin::HeaderPictureName(line)) names.push_back(*name);
  } else if (line.starts_with("BACKGROUND_")) {
    if (auto name = skin::BackgroundPictureName(line)) names.push_back(*name);
  }
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const std::string wanted = base::LowerAscii(name);
    const bool there =
        std::any_of(trial.state.SkinImages.begin(), trial.state.SkinImages.end(),
                    [&](const skin::SkinImage& image) { return base::LowerAscii(image.name) == wanted; });
    if (there) continue;
    trial.notes.push_back("settings.cfg:" + std::to_string(number) + ": " + base::ToUtf8(KeyOf(line)) +
                          ": picture \"" + base::ToUtf8(name) + "\" is not in skin.dll: shown without it");
  }
}

}  // namespace

SkinTrial TrySkin(const std::string& app_dir, platform::ImageDecoder& decoder) {
  SkinTrial trial;
  trial.form = std::make_unique<platform::Form>("Form1");
  skin::BuildMainFormDesign(*trial.form);
  skin::RecordingBoxes boxes;
  skin::NoExit process;

  // A start goes on with the pictures read before a fault; an author in the
  // middle of writing the archive would see half a skin.
  skin::LoadSkinLibrary(app_dir, decoder, boxes, trial.state.SkinImages);
  if (!boxes.texts.empty()) {
    trial.fault = SkinFault{"skin.dll", 0, {}, 0, boxes.texts.front()};
    return trial;
  }

  skin::TDovDecoded lines;
  try {
    lines = skin::ReadConfigLines(app_dir, boxes);
  } catch (const std::exception& error) {
    trial.fault = SkinFault{"settings.cfg", 0, {}, 0, ReportText(error)};
    return trial;
  }
  if (!boxes.texts.empty()) {
    trial.fault = SkinFault{"settings.cfg", 0, {}, 0, boxes.texts.front()};
    return trial;
  }
  if (lines.empty()) {
    // A start ends here without a word.
    trial.fault = SkinFault{"settings.cfg", 0, {}, 0, base::W("В файле settings.cfg нет ни одной строки.")};
    return trial;
  }

  skin::MainFormConfig config(*trial.form, trial.state, boxes, process, app_dir);
  BegunOnce handlers(config);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = skin::CutComment(lines[i]);
    if (line.empty()) continue;
    const bool button = line.starts_with("BUTTON");
    std::optional<std::string> text;
    try {
      skin::ApplyConfiguration({lines[i]}, handlers);
      if (!boxes.texts.empty()) text = boxes.texts.front();
    } catch (const std::exception& error) {
      text = ReportText(error);
    }
    if (text) {
      const std::size_t field = button ? FaultField(line, app_dir, trial.state.SkinImages) : 0;
      trial.fault = SkinFault{"settings.cfg", i + 1, KeyOf(line), field, *text};
      return trial;
    }
    NoteMissingPictures(i + 1, line, trial, app_dir);
  }
  try {
    config.FinishLayout();
  } catch (const std::exception& error) {
    trial.fault = SkinFault{"settings.cfg", 0, {}, 0, ReportText(error)};
  }
  return trial;
}

std::string FaultNote(const SkinFault& fault) {
  std::string where = fault.file;
  if (fault.line > 0) where += base::W(", строка ") + std::to_string(fault.line);
  if (!fault.key.empty()) where += ", " + fault.key;
  if (fault.field > 0) where += base::W(", поле ") + std::to_string(fault.field);
  // Some of the start-up's messages end without a full stop.
  const char* stop = fault.text.ends_with('.') ? " " : ". ";
  return where + ": " + fault.text + stop + base::W("Оформление окна оставлено прежним.");
}

std::string FaultLine(const SkinFault& fault) {
  std::string where = fault.file;
  if (fault.line > 0) where += ":" + std::to_string(fault.line);
  if (!fault.key.empty()) where += ": " + base::ToUtf8(fault.key);
  if (fault.field > 0) where += ", field " + std::to_string(fault.field);
  return where + ": " + base::ToUtf8(fault.text) + " (the start-up would end here; the skin on screen is kept)";
}

bool SkinReload::Reload() {
  SkinTrial trial = TrySkin(d_.app_dir, d_.images);
  if (trial.fault) {
    ShowFault(*trial.fault);
    return false;
  }
  Apply(trial);
  if (note_) note_->SetVisible(false);
  if (!d_.tell_author) return true;
  for (const std::string& line : trial.notes) d_.tell_author(line);
  d_.tell_author("settings.cfg and skin.dll read again: the new skin is shown");
  return true;
}

void SkinReload::ShowFault(const SkinFault& fault) {
  if (d_.tell_author) d_.tell_author(FaultLine(fault));
  platform::Form& form = d_.main_form;
  // Made anew each time, so that it lies above the buttons made since, and a
  // screen reader reads it out again.
  if (note_) form.Remove(*note_);
  note_ = &form.Add("skin_note", platform::ControlKind::Notice);
  const platform::Control* area = form.Find("datacenter");
  const platform::Rect r = area ? area->bounds() : platform::Rect{0, 0, form.width(), 0};
  constexpr int kHeight = 28;
  note_->SetBounds({r.left, r.top, std::max(r.width, 0), kHeight});
  note_->SetAnchors(platform::kAnchorLeft | platform::kAnchorTop | platform::kAnchorRight);
  // A warning's colours: black on light yellow.
  note_->SetColor(0x00C0F0FFu);
  note_->SetText(FaultNote(fault));
  note_->SetAccessible(note_->text(), false);
}

void SkinReload::Apply(SkinTrial& trial) {
  platform::Form& form = d_.main_form;
  skin::SkinState& skin = d_.skin;
  const platform::Form& laid = *trial.form;
  const bool maximised = d_.window_normal == 0;
  const platform::Rect before = form.bounds();

  for (platform::Control* button : skin.ButtonImages) {
    if (!button) continue;
    // Let go first: a volume button held down would step on for good.
    if (button->on_mouse_up) button->on_mouse_up(platform::MouseButton::Left, 0, 0);
    form.Remove(*button);
  }
  skin.ButtonImages.clear();

  // At the trial's own size every distance the controls keep is the trial's.
  form.SetLimits(laid.limits());
  form.SetClientSize(laid.width(), laid.height());
  form.SetColor(laid.color());
  const std::vector<platform::Control*>& made = trial.state.ButtonImages;
  for (const auto& control : laid.controls()) {
    if (std::find(made.begin(), made.end(), control.get()) != made.end()) continue;
    platform::Control* own = form.Find(control->name());
    if (own && own->kind() == control->kind()) own->TakeLayoutOf(*control);
  }
  for (platform::Control* button : made) {
    if (!button) {
      skin.ButtonImages.push_back(nullptr);
      continue;
    }
    platform::Control& own = form.Add(button->name(), button->kind());
    own.SetTag(button->tag());
    own.TakeLayoutOf(*button);
    own.SetAccessible(button->accessible_name(), button->push_button());
    own.SetVisible(button->visible());
    if (d_.attach_button) d_.attach_button(own);
    skin.ButtonImages.push_back(&own);
  }
  skin.SkinImages = std::move(trial.state.SkinImages);
  skin.Buttons = std::move(trial.state.Buttons);
  skin.StartButton = trial.state.StartButton;
  skin.TextStyles = std::move(trial.state.TextStyles);
  form.SetTabOrder(WindowFrame::TabOrder(form, skin.ButtonImages));

  // As the start places it, but where it is now.
  const platform::Rect area = d_.windows.WorkArea();
  const skin::WindowPlacement placement = skin::PlaceInWorkArea(area, form.width(), form.height(), form.limits());
  if (area.width > 0 && area.height > 0) form.SetLimits(placement.limits);
  if (maximised) {
    // Restored, it takes the new size where it was before it was maximised.
    d_.restore_bounds[2] = static_cast<std::uint16_t>(placement.bounds.width);
    d_.restore_bounds[3] = static_cast<std::uint16_t>(placement.bounds.height);
    form.SetClientSize(before.width, before.height);
  } else if (area.width > 0 && area.height > 0) {
    form.SetClientSize(placement.bounds.width, placement.bounds.height);
  }
  form.SetPosition(before.left, before.top);
  if (d_.laid_out) d_.laid_out();
}

}  // namespace tavrel::shell
