#include "platform/qt/combo_view_qt.h"

#include <QStringList>

#include "platform/qt/control_colour_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

void SyncComboBox(QComboBox& combo_box, const Control& control) {
  QComboBox* combo = &combo_box;
  QStringList items;
  for (const std::string& item : control.items()) items << ToQString(item);
  bool same = combo->count() == items.size();
  for (int i = 0; same && i < combo->count(); ++i) same = combo->itemText(i) == items[i];
  if (!same) {
    combo->clear();
    combo->addItems(items);
  }
  if (combo->currentIndex() != control.item_index())
    combo->setCurrentIndex(control.item_index());
  ApplyColor(*combo, {QPalette::Base, QPalette::Button}, control.color(), false);
}

}  // namespace tavrel::platform::qt
