#include "shell/page_menu.h"

#include "base/cp1251.h"
#include "shell/page_zoom.h"

namespace tavrel::shell {

namespace {

platform::MenuItem Item(PageMenuCommand command, const char* utf8, const char* shortcut, bool enabled,
                        bool separator_before = false) {
  platform::MenuItem item;
  item.command = static_cast<int>(command);
  item.text = base::W(utf8);
  item.shortcut = base::W(shortcut);
  item.enabled = enabled;
  item.separator_before = separator_before;
  return item;
}

}  // namespace

std::vector<platform::MenuItem> PageMenuItems(const PageMenuState& s) {
  using C = PageMenuCommand;
  std::vector<platform::MenuItem> items;
  // A click on the link is its key.
  if (s.over_link) items.push_back(Item(C::Open, "Открыть", "", true));
  items.push_back(Item(C::Back, "Назад", "Alt+Стрелка влево", s.can_go_back, s.over_link));
  items.push_back(Item(C::Forward, "Вперёд", "Alt+Стрелка вправо", s.can_go_forward));
  items.push_back(Item(C::Find, "Найти на странице…", "Ctrl+F", s.has_document, true));
  items.push_back(Item(C::ZoomIn, "Крупнее", "Ctrl++", s.zoom_percent < PageZoom::kSteps.back(), true));
  items.push_back(Item(C::ZoomOut, "Мельче", "Ctrl+-", s.zoom_percent > PageZoom::kSteps.front()));
  items.push_back(Item(C::ZoomReset, "Обычный размер", "Ctrl+0", s.zoom_percent != 100));
  platform::MenuItem night = Item(C::NightReading, "Ночное чтение", "Ctrl+Shift+N", true, true);
  night.checkable = true;
  night.checked = s.night_reading;
  items.push_back(night);
  items.push_back(Item(C::Print, "Печать…", "Ctrl+P", s.has_document, true));
  items.push_back(Item(C::Copy, "Копировать", "Ctrl+C", s.text_selected));
  return items;
}

}  // namespace tavrel::shell
