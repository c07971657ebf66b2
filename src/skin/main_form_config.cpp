#include "skin/main_form_config.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "base/cp1251.h"
#include "base/text.h"
#include "skin/skin_library.h"

namespace tavrel::skin {

using platform::kAnchorBottom;
using platform::kAnchorLeft;
using platform::kAnchorRight;
using platform::kAnchorTop;

MainFormConfig::MainFormConfig(platform::Form& main_form, SkinState& state, platform::MessageBoxes& boxes,
                               platform::Process& process, std::string app_dir, ButtonAttacher attach_button)
    : form_(main_form),
      state_(state),
      boxes_(boxes),
      process_(process),
      app_dir_(std::move(app_dir)),
      attach_button_(std::move(attach_button)) {}

platform::Control& MainFormConfig::Get(const char* name) {
  platform::Control* control = form_.Find(name);
  if (!control) throw std::logic_error(std::string("main window lacks control ") + name);
  return *control;
}

void MainFormConfig::ConfigError(const char* utf8_text) {
  if (boxes_.Show(platform::Icon::Error, platform::Buttons::Ok, base::W(utf8_text)) == platform::Answer::Ok) {
    process_.Exit(1);
  }
}

void MainFormConfig::BeginConfiguration() {
  Get("datacenter").SetAnchors(kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
}

void MainFormConfig::ApplyBrowserAreaLine(const std::string& line) {
  const auto value = base::ParseInt(ValueText(line, 3));
  if (!value) {
    ConfigError("Ошибка в конфигурационном файле. Неверно указано положение рабочего окна.");
    return;
  }
  platform::Control& area = Get("datacenter");
  const auto word = SectionKeyWord("DATACENTER_", line);
  if (word == "top") {
    area.SetTop(*value);
  } else if (word == "bottom") {
    area.SetHeight(form_.height() - area.top() - *value);
  } else if (word == "left") {
    area.SetLeft(*value);
  } else if (word == "right") {
    area.SetWidth(form_.width() - area.left() - *value);
  }
}

void MainFormConfig::ApplyWindowSizeLine(const std::string& line) {
  const auto value = base::ParseInt(ValueText(line, 4));
  if (!value) {
    ConfigError("Ошибка в конфигурационном файле. Неверно указаны размеры окна приложения.");
    return;
  }
  const auto word = SectionKeyWord("MAINFORM_", line);
  if (word == "width") {
    form_.SetClientSize(*value, form_.height());
  } else if (word == "height") {
    form_.SetClientSize(form_.width(), *value);
  }
}

void MainFormConfig::AddTextStyleLine(const std::string& line) { skin::AddTextStyleLine(line, state_.TextStyles); }

void MainFormConfig::ApplyStartLine(const std::string& line) { skin::ApplyStartLine(line, state_.StartButton); }

void MainFormConfig::ApplyButtonLine(const std::string& line) {
  skin::ApplyButtonLine(line, {form_, state_, boxes_, process_, app_dir_, attach_button_});
}

namespace {

struct PictureKey {
  const char* word;
  const char* control;
};

// In the order tested: the key text runs on into the value, so an earlier
// word found in a picture's name takes the line.
constexpr PictureKey kHeaderPictures[] = {
    {"bg", "header"},       {"ico_min", "ico_min"},   {"ico_max", "ico_max"},
    {"ico_clo", "ico_clo"}, {"ico_logo", "ico_logo"}, {"ico_name", "ico_name"},
};

constexpr PictureKey kFramePieces[] = {
    {"top_center", "bg_top"},   {"top_left", "bg_tl"},       {"top_right", "bg_tr"},     {"mid_left_top", "bg_lt"},
    {"mid_left_mid", "bg_l"},   {"mid_left_bot", "bg_lb"},   {"mid_right_top", "bg_rt"}, {"mid_right_mid", "bg_r"},
    {"mid_right_bot", "bg_rb"}, {"bottom_center", "bg_bot"}, {"bottom_left", "bg_bl"},   {"bottom_right", "bg_br"},
    {"resizer", "_resizer"},
};

constexpr std::size_t kKeyLength = 99;
constexpr std::size_t kNumberLength = 3;
constexpr std::size_t kTextLength = 99;

const PictureKey* FindPictureKey(const std::string& key, const PictureKey* begin, const PictureKey* end) {
  for (const PictureKey* k = begin; k != end; ++k) {
    if (base::Contains(key, k->word)) return k;
  }
  return nullptr;
}

}  // namespace

void MainFormConfig::ApplyHeaderLine(const std::string& line) {
  const std::string key = KeyText(line, kKeyLength);
  if (base::Contains(key, "height")) {
    // The header control's height is the header height the layout pass reads.
    const std::int32_t height = base::StrToInt(ValueText(line, kNumberLength));
    Get("header").SetHeight(height);
    Get("bg_top").SetTop(height);
    return;
  }
  if (const PictureKey* k = FindPictureKey(key, std::begin(kHeaderPictures), std::end(kHeaderPictures))) {
    LoadSkinImage(Get(k->control), ValueText(line, kTextLength), state_.SkinImages);
  }
}

std::optional<std::string> HeaderPictureName(const std::string& line) {
  const std::string key = KeyText(line, kKeyLength);
  if (base::Contains(key, "height")) return std::nullopt;
  if (!FindPictureKey(key, std::begin(kHeaderPictures), std::end(kHeaderPictures))) return std::nullopt;
  return ValueText(line, kTextLength);
}

std::optional<std::string> BackgroundPictureName(const std::string& line) {
  const std::string key = KeyText(line, kKeyLength);
  if (base::Contains(key, "color")) return std::nullopt;
  if (!FindPictureKey(key, std::begin(kFramePieces), std::end(kFramePieces))) return std::nullopt;
  return ValueText(line, kTextLength);
}

void MainFormConfig::ApplyBackgroundLine(const std::string& line) {
  const std::string key = KeyText(line, kKeyLength);
  if (base::Contains(key, "color")) {
    const std::uint32_t colour = ParseColour(ValueText(line, kTextLength));
    form_.SetColor(colour);
    Get("videocenter").SetColor(colour);
    return;
  }
  if (const PictureKey* k = FindPictureKey(key, std::begin(kFramePieces), std::end(kFramePieces))) {
    LoadSkinImage(Get(k->control), ValueText(line, kTextLength), state_.SkinImages);
  }
}

void MainFormConfig::ApplySearchBoxLine(const std::string& line) {
  platform::Control& box = Get("searcher");
  auto number = [&] { return base::StrToInt(ValueText(line, kNumberLength)); };
  const auto key = SectionKeyWord("SEARCH_", line);
  if (key == "search_left") {
    box.SetLeft(number());
  } else if (key == "search_top") {
    box.SetTop(number());
  } else if (key == "search_width") {
    box.SetWidth(number());
  } else if (key == "search_height") {
    box.SetHeight(number());
  } else if (key == "search_text") {
    box.SetText(ValueText(line, kTextLength));
  } else if (key == "search_color") {
    box.SetColor(ParseColour(ValueText(line, kTextLength)));
  } else if (key == "search_halign") {
    // Clears the vertical anchoring too; the centre letter adds no edge.
    box.SetAnchors(0);
    const std::string value = ValueText(line, kNumberLength);
    if (value == "l") box.SetAnchors(kAnchorLeft);
    if (value == "r") box.SetAnchors(kAnchorRight);
  } else if (key == "search_valign") {
    const std::string value = ValueText(line, kNumberLength);
    if (value == "t") box.SetAnchors(box.anchors() | kAnchorTop);
    if (value == "b") box.SetAnchors(box.anchors() | kAnchorBottom);
  }
}

std::vector<std::string_view> SectionKeyWords(std::string_view prefix) {
  const auto words = [](const PictureKey* begin, const PictureKey* end, std::string_view first) {
    std::vector<std::string_view> out{first};
    for (const PictureKey* k = begin; k != end; ++k) out.emplace_back(k->word);
    return out;
  };
  if (prefix == "DATACENTER_") return {"top", "bottom", "left", "right"};
  if (prefix == "HEADER_") return words(std::begin(kHeaderPictures), std::end(kHeaderPictures), "height");
  if (prefix == "BACKGROUND_") return words(std::begin(kFramePieces), std::end(kFramePieces), "color");
  if (prefix == "SEARCH_") {
    return {"search_left", "search_top",   "search_width",  "search_height",
            "search_text", "search_color", "search_halign", "search_valign"};
  }
  if (prefix == "MAINFORM_") return {"width", "height"};
  if (prefix == "START_") return {"button"};
  return {};
}

std::optional<std::string_view> SectionKeyWord(std::string_view prefix, const std::string& line) {
  // Each section cuts its key text its own way; the search box's is the
  // whole line, prefix and value included.
  std::string key;
  if (prefix == "DATACENTER_" || prefix == "MAINFORM_") {
    key = KeyTextToEquals(line);
  } else if (prefix == "SEARCH_") {
    key = base::LowerAscii(line);
  } else {
    key = KeyText(line, kKeyLength);
  }
  for (const std::string_view word : SectionKeyWords(prefix)) {
    if (base::Contains(key, std::string(word))) return word;
  }
  return std::nullopt;
}

// Every step reads the window and the controls as the steps before it left
// them: the minimum size may grow the window before the buttons and the
// search box are placed.
void MainFormConfig::FinishLayout() {
  const int hh = Get("header").height();
  PlaceHeaderIcons();
  const platform::Rect area = PlaceBrowserArea(hh);
  PlaceFrame(hh, area);
  SetMinimumSize(area);
  PlaceButtons(hh);
  PlaceSearchBox(hh);
}

void MainFormConfig::PlaceHeaderIcons() {
  platform::Control& logo = Get("ico_logo");
  platform::Control& name = Get("ico_name");
  platform::Control& min = Get("ico_min");
  platform::Control& max = Get("ico_max");
  platform::Control& clo = Get("ico_clo");
  for (platform::Control* icon : {&min, &max, &clo, &logo, &name}) icon->SetTop(0);
  const int w = form_.width();
  clo.SetLeft(w - clo.width());
  max.SetLeft(w - max.width() - clo.width());
  min.SetLeft(w - min.width() - max.width() - clo.width());
  logo.SetLeft(0);
  name.SetLeft(logo.width());
}

platform::Rect MainFormConfig::PlaceBrowserArea(int hh) {
  // The configured top is measured from the header's bottom edge.
  platform::Control& area = Get("datacenter");
  area.SetTop(area.top() + hh);
  area.SetHeight(area.height() - hh);
  const platform::Rect placed = area.bounds();

  platform::Control& video = Get("videocenter");
  video.SetLeft((form_.width() - 985) / 2);
  video.SetTop(placed.top);
  return placed;
}

void MainFormConfig::PlaceFrame(int hh, const platform::Rect& area) {
  const int t = area.top, bh = area.height;
  platform::Control& top = Get("bg_top");
  platform::Control& tl = Get("bg_tl");
  platform::Control& tr = Get("bg_tr");
  top.SetTop(hh);
  tl.SetTop(hh);
  tr.SetTop(hh);
  tr.SetLeft(form_.width() - tr.width());
  top.SetHeight(t - hh);
  top.SetWidth(form_.width());

  platform::Control& bot = Get("bg_bot");
  bot.SetTop(t + bh);
  bot.SetHeight(form_.height() - bh - t);

  platform::Control& resizer = Get("_resizer");
  resizer.SetTop(form_.height() - resizer.height());
  resizer.SetLeft(form_.width() - resizer.width());

  platform::Control& bl = Get("bg_bl");
  platform::Control& br = Get("bg_br");
  bl.SetTop(bot.top());
  br.SetTop(bot.top());
  br.SetLeft(form_.width() - br.width());

  // Each side: its top piece under the top band, its bottom piece ending on
  // the browser area's bottom edge, the middle piece filling between.
  const char* sides[][3] = {{"bg_lt", "bg_l", "bg_lb"}, {"bg_rt", "bg_r", "bg_rb"}};
  for (const auto& side : sides) {
    platform::Control& upper = Get(side[0]);
    platform::Control& middle = Get(side[1]);
    platform::Control& lower = Get(side[2]);
    upper.SetTop(top.height() + hh);
    lower.SetTop(t + bh - lower.height());
    middle.SetTop(upper.top() + upper.height());
    middle.SetHeight(bh - upper.height() - lower.height());
  }
}

void MainFormConfig::SetMinimumSize(const platform::Rect& area) {
  // The browser area can then not be made smaller than 985 x 675.
  platform::Form::Limits limits = form_.limits();
  limits.min_height = area.top + Get("bg_bot").height() + 675;
  limits.min_width = form_.width() - area.width + 985;
  form_.SetLimits(limits);
}

void MainFormConfig::PlaceButtons(int hh) {
  for (std::size_t i = 0; i < state_.Buttons.size(); ++i) {
    TMBut& button = state_.Buttons[i];
    // Wrapping, as 32-bit arithmetic does, for any y the line may hold.
    button.y = static_cast<std::int32_t>(static_cast<long long>(button.y) + hh);
    platform::Control* control = i < state_.ButtonImages.size() ? state_.ButtonImages[i] : nullptr;
    if (!control) continue;
    control->SetTop(button.y);
    control->SetCursor(platform::Cursor::Hand);
  }
}

void MainFormConfig::PlaceSearchBox(int hh) {
  // A box anchored to the right or bottom edge was configured with the gap to
  // that edge.
  platform::Control& box = Get("searcher");
  if (box.anchors() & kAnchorRight) box.SetLeft(form_.width() - box.width() - box.left());
  if (box.anchors() & kAnchorBottom) {
    box.SetTop(form_.height() - box.height() - box.top());
  } else {
    box.SetTop(box.top() + hh);
  }
}

}  // namespace tavrel::skin
