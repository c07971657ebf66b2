#include "settings/settings.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "skin/skin_library.h"

namespace tavrel::settings {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Style sheets are a few kilobytes; a larger one is not compared.
constexpr std::uint64_t kMaxComparedSheetBytes = 4 * 1024 * 1024;

// A sheet of the course: a regular file inside its folder, links followed.
bool CourseSheet(const base::FolderBounds& course, const std::string& path) {
  return base::FileExists(path) && course.Holds(path);
}

std::optional<std::string> SheetBytes(const base::FolderBounds& course, const std::string& path) {
  if (!CourseSheet(course, path)) return std::nullopt;
  const std::uint64_t size = base::RegularFileSize(path);
  if (size > kMaxComparedSheetBytes) return std::nullopt;
  try {
    return base::ReadFilePrefix(path, static_cast<std::size_t>(size));
  } catch (const base::IoError&) {
    return std::nullopt;
  }
}

// Whether one of the sheets in the list, other than `except`, holds exactly
// these bytes.
bool AnotherSheetHolds(const base::FolderBounds& course, const std::string& data,
                       const std::vector<skin::TDovSkin>& styles, const std::string& except,
                       const std::string& bytes) {
  std::vector<std::string> seen = {except};
  for (const skin::TDovSkin& style : styles) {
    for (const std::string* sheet : {&style.normal_css, &style.large_css}) {
      if (std::find(seen.begin(), seen.end(), *sheet) != seen.end()) continue;
      seen.push_back(*sheet);
      const std::string path = data + *sheet;
      if (!CourseSheet(course, path) || base::RegularFileSize(path) != bytes.size()) continue;
      if (SheetBytes(course, path) == bytes) return true;
    }
  }
  return false;
}

platform::Control& AddImage(platform::Form& form, const char* name, platform::Rect bounds) {
  platform::Control& c = form.Add(name, platform::ControlKind::Image);
  c.SetBounds(bounds);
  return c;
}

platform::Control& AddList(platform::Form& form, const char* name, platform::Rect bounds) {
  platform::Control& c = form.Add(name, platform::ControlKind::ComboBox);
  c.SetBounds(bounds);
  c.SetColor(kWhite);
  c.SetFont(platform::Font{"Tahoma", 11, 0x000000});
  c.SetItemHeight(17);
  return c;
}

// The dialog's controls, stacked in this order (the close spot lies over
// the drag strip); gives the background.
platform::Control& BuildDesign(platform::Form& form) {
  platform::Control& bg = AddImage(form, "bg", {0, 0, 450, 300});
  AddImage(form, "Image2", {4, 0, 442, 19});
  AddImage(form, "Image1", {293, 267, 91, 33}).SetCursor(platform::Cursor::Hand);
  AddImage(form, "Image3", {385, 0, 15, 15}).SetCursor(platform::Cursor::Hand);
  AddList(form, "fontsize", {216, 155, 152, 23});   // tab order 0
  AddList(form, "textstyle", {216, 211, 152, 23});  // tab order 1
  return bg;
}

}  // namespace

std::optional<std::string> StyleSheetFor(const std::vector<skin::TDovSkin>& styles, std::int32_t font_size,
                                         std::int32_t text_style) {
  if (text_style < 0 || static_cast<std::size_t>(text_style) >= styles.size()) return std::nullopt;
  const skin::TDovSkin& entry = styles[static_cast<std::size_t>(text_style)];
  return font_size == 1 ? entry.large_css : entry.normal_css;
}

void MatchStyleSheetToSaveCfg(const std::string& app_dir, const std::vector<skin::TDovSkin>& styles,
                              std::int32_t font_size, std::int32_t text_style) {
  const std::optional<std::string> named = StyleSheetFor(styles, font_size, text_style);
  if (!named) return;
  const std::string data = base::ReplaceAll(app_dir, "\\", "/") + "data\\";
  const base::FolderBounds course(app_dir);
  const std::optional<std::string> shown = SheetBytes(course, data + "style.css");
  if (!shown) return;
  const std::optional<std::string> wanted = SheetBytes(course, data + *named);
  if (!wanted || *wanted == *shown) return;
  // Only a sheet an Apply can have put there: the publisher's own stays.
  if (!AnotherSheetHolds(course, data, styles, *named, *shown)) return;
  try {
    base::CopyFileAtomic(data + *named, data + "style.css", base::Durability::Learner);
  } catch (const base::IoError&) {
    // As in Apply: the old sheet stays, and the next start tries again.
  }
}

Tsett::Tsett(Deps deps) : Tsett(std::move(deps), own_calls_) {}

Tsett::Tsett(Deps deps, base::WriteCalls& calls)
    : d_(std::move(deps)),
      calls_(calls),
      form_("sett"),
      bg_(BuildDesign(form_)),
      fontsize_(*form_.Find("fontsize")),
      textstyle_(*form_.Find("textstyle")) {
  form_.SetTitle(base::W("Настройки"));
  form_.SetClientSize(400, 300);
  form_.SetCenterOnShow(true);
  fontsize_.SetItems({base::W("обычный размер"), base::W("увеличенный размер")});
  // The labels are drawn in the skin's picture; a screen reader gets them here.
  fontsize_.SetAccessible(base::W("Размер текста"), false);
  textstyle_.SetAccessible(base::W("Стиль текста"), false);
  // The hot spots are the dialog's buttons to the keyboard and a screen
  // reader too: Tab goes from the lists to Apply and Close and round.
  platform::Control& apply = *form_.Find("Image1");
  platform::Control& close = *form_.Find("Image3");
  apply.SetAccessible(base::W("Применить"), true);
  close.SetAccessible(base::W("Закрыть"), true);
  form_.SetTabOrder({&fontsize_, &textstyle_, &apply, &close});
  // Esc closes from wherever the keyboard is, a button included.
  form_.on_key_down = [this](const platform::KeyStroke& stroke) {
    if (stroke.key != platform::Key::Escape || stroke.ctrl || stroke.shift || stroke.alt) return false;
    Image3Click();
    return true;
  };

  form_.Find("Image1")->on_click = [this] { Image1Click(); };
  form_.Find("Image3")->on_click = [this] { Image3Click(); };
  form_.Find("Image2")->on_mouse_down = [this](platform::MouseButton, int, int) { Image2MouseDown(); };
  fontsize_.on_key_press = [this](char& key) { KeyPress(key); };
  textstyle_.on_key_press = [this](char& key) { KeyPress(key); };
}

void Tsett::ShowSettings() {
  FormShow();
  d_.dialogs.ShowModal(form_);
}

void Tsett::FormShow() {
  skin::LoadSkinImage(bg_, "settings.bmp", d_.skin.SkinImages);
  std::vector<std::string> names;
  names.reserve(d_.skin.TextStyles.size());
  for (const skin::TDovSkin& style : d_.skin.TextStyles) names.push_back(style.name);
  textstyle_.SetItemIndex(-1);
  textstyle_.SetItems(std::move(names));
  const auto count = static_cast<std::int32_t>(textstyle_.items().size());
  textstyle_.SetItemIndex(d_.text_style_index < count ? d_.text_style_index : -1);
  fontsize_.SetItemIndex(d_.font_size_index);
  // Every showing starts at the first list, whichever had the keyboard when
  // the dialog last closed.
  form_.Focus(fontsize_);
}

void Tsett::Image1Click() {
  const std::string dir = base::ReplaceAll(d_.app_dir, "\\", "/");
  const int size = fontsize_.item_index();
  const int k = textstyle_.item_index();
  const auto& styles = d_.skin.TextStyles;
  // No style selected (the list is empty or shorter than the index in
  // save.cfg): there is no sheet to copy, and the style choice stays as it was.
  const std::optional<std::string> sheet = StyleSheetFor(styles, size, k);
  const std::int32_t style = sheet ? k : d_.text_style_index;
  if (sheet) {
    const std::string source = dir + "data\\" + *sheet;
    // A sheet outside the course, named by its settings.cfg, is one that
    // cannot be copied. style.css first, save.cfg last: see
    // MatchStyleSheetToSaveCfg.
    try {
      if (CourseSheet(base::FolderBounds(d_.app_dir), source)) {
        base::CopyFileAtomic(source, dir + "data\\style.css", base::Durability::Learner);
      }
    } catch (const base::IoError&) {
      // A failed copy goes unnoticed; the old style sheet stays whole.
    }
    d_.store.SetTextStyle(static_cast<std::uint16_t>(k));
  }
  const std::string save_cfg = dir + "save.cfg";
  if (base::FileExists(save_cfg)) {
    base::WriteFileAtomic(save_cfg, std::to_string(size) + "\r\n" + std::to_string(style) + "\r\n",
                          base::Durability::Learner, calls_);
  } else {
    d_.boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
                  base::W("Файл ") + dir + base::W("save.cfg не найден. Переустановте программу"));
  }
  d_.show_page(std::string(d_.doc_path));
  d_.text_style_index = style;
  d_.font_size_index = size;
  form_.Hide();
}

void Tsett::Image3Click() {
  // A copy: showing the page rewrites the current document.
  d_.show_page(std::string(d_.doc_path));
  form_.Hide();
}

void Tsett::Image2MouseDown() { form_.StartSystemMove(); }

void Tsett::KeyPress(char& key) {
  // Enter applies from either list; on a button it presses that button.
  if (key == '\r') {
    key = 0;
    Image1Click();
  }
}

}  // namespace tavrel::settings
