#include "platform/qt/page_menu_qt.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

std::optional<int> ExecPageMenu(QWidget& owner, const std::vector<MenuItem>& items, const QPoint& global,
                                bool by_keyboard) {
  if (items.empty()) return std::nullopt;
  QMenu menu(&owner);
  menu.setAccessibleName(QStringLiteral("Меню страницы"));
  QAction* first = nullptr;
  for (const MenuItem& item : items) {
    if (item.separator_before && !menu.isEmpty()) menu.addSeparator();
    // The key after a tab is shown in the menu's key column and is no
    // shortcut of its own: the window's keys already do it.
    QString text = ToQString(item.text);
    if (!item.shortcut.empty()) text += u'\t' + ToQString(item.shortcut);
    QAction* action = menu.addAction(text);
    action->setData(item.command);
    action->setEnabled(item.enabled);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    if (!first && item.enabled) first = action;
  }
  if (by_keyboard && first) QTimer::singleShot(0, &menu, [&menu, first] { menu.setActiveAction(first); });
  QAction* chosen = menu.exec(global);
  if (!chosen) return std::nullopt;
  return chosen->data().toInt();
}

}  // namespace tavrel::platform::qt
