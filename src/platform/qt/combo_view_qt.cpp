#include "platform/qt/combo_view_qt.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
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

// Qt's own on Linux names a list by the entry it shows and leaves what it
// is for to a label beside it; the labels of a skinned window are drawn in
// its picture. Here the name is the model's, the entry the value, as a
// Windows list tells them.
class ListAccessible final : public QAccessibleWidget {
 public:
  explicit ListAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    const auto* combo = static_cast<const QComboBox*>(widget());
    if (kind == QAccessible::Name && !combo->accessibleName().isEmpty()) return combo->accessibleName();
    if (kind == QAccessible::Name || kind == QAccessible::Value) return combo->currentText();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != showMenuAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // Queued: the bus's call returns before the list opens.
    auto* combo = static_cast<QComboBox*>(widget());
    QMetaObject::invokeMethod(
        combo, [combo] { combo->showPopup(); }, Qt::QueuedConnection);
  }
};

QAccessibleInterface* ListAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1StringView(FramedComboBox::staticMetaObject.className())) return nullptr;
  return new ListAccessible(static_cast<QComboBox*>(object));
}

}  // namespace

QComboBox* CreateComboBox(QWidget* parent) {
  static const bool installed = [] {
    QAccessible::installFactory(ListAccessibleFactory);
    return true;
  }();
  (void)installed;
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
  if (combo->currentIndex() != control.item_index()) combo->setCurrentIndex(control.item_index());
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
