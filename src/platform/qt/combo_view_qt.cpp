#include "platform/qt/combo_view_qt.h"

#include <QAbstractItemView>
#include <QFont>
#include <QListView>
#include <QPainter>
#include <QStringList>
#include <QStyledItemDelegate>

#include "platform/qt/control_colour_qt.h"
#include "platform/qt/focus_frame_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

// Every entry of the opened list as high as the model says (0: the style's).
class ItemHeightDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ItemHeightDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  void SetHeight(int height) { height_ = height; }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height_ > 0) size.setHeight(height_);
    return size;
  }

 private:
  int height_ = 0;
};

// The style's own focus mark on a list is a faint tint of its edge: the
// program's frame is drawn over it, as on a skin button.
class FramedComboBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit FramedComboBox(QWidget* parent) : QComboBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QComboBox::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    DrawFocusFrame(painter, rect(), devicePixelRatioF());
  }
};

}  // namespace

QComboBox* CreateComboBox(QWidget* parent) {
  auto* combo = new FramedComboBox(parent);
  combo->setEditable(false);
  // A plain list view, so that the delegate (and with it the item height)
  // applies under every style.
  combo->setView(new QListView(combo));
  combo->setItemDelegate(new ItemHeightDelegate(combo));
  combo->setFocusPolicy(Qt::StrongFocus);
  return combo;
}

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
  if (const auto& font = control.font()) {
    QPalette palette = combo->palette();
    for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
      palette.setColor(role, ToQColor(font->color));
    combo->setPalette(palette);
    QFont qfont(ToQString(font->name));
    if (font->pixel_height > 0) qfont.setPixelSize(font->pixel_height);
    if (combo->font() != qfont) combo->setFont(qfont);
  }
  combo->view()->setPalette(combo->palette());
  combo->view()->setFont(combo->font());
  if (auto* delegate = dynamic_cast<ItemHeightDelegate*>(combo->itemDelegate()))
    delegate->SetHeight(control.item_height());
}

}  // namespace tavrel::platform::qt

#include "combo_view_qt.moc"
