#include "platform/qt/notice_view_qt.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tavrel::platform::qt {

namespace {

class NoticeAccessible final : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// Told by the class name alone, as the image controls are.
QAccessibleInterface* NoticeAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1StringView(NoticeLabel::staticMetaObject.className())) return nullptr;
  return new NoticeAccessible(static_cast<QWidget*>(object));
}

}  // namespace

NoticeLabel::NoticeLabel(QWidget* parent) : QLabel(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(NoticeAccessibleFactory);
    return true;
  }();
  (void)installed;
  setAlignment(Qt::AlignCenter);
}

}  // namespace tavrel::platform::qt
