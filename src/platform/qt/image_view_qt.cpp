#include "platform/qt/image_view_qt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPen>
#include <QStringList>
#include <algorithm>

#include "platform/qt/focus_frame_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

// A push button for assistive technology; the other pictures are graphics.
class ImageAccessible final : public QAccessibleWidget {
 public:
  explicit ImageAccessible(ImageWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

  QAccessible::Role role() const override {
    return image()->push_button() ? QAccessible::Button : QAccessible::Graphic;
  }
  QStringList actionNames() const override {
    return image()->push_button() ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& action) override {
    // Queued: the bus's call returns before a modal dialog the click opens.
    if (action != pressAction() || !image()->push_button()) return;
    QMetaObject::invokeMethod(
        image(),
        [widget = image()] {
          if (widget->on_press) widget->on_press();
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  ImageWidget* image() const { return static_cast<ImageWidget*>(widget()); }
};

// Told by the class name alone: the engine asks for objects of its own that
// a dynamic_cast crashed on.
QAccessibleInterface* ImageAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1StringView(ImageWidget::staticMetaObject.className())) return nullptr;
  return new ImageAccessible(static_cast<ImageWidget*>(object));
}

}  // namespace

ImageWidget::ImageWidget(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(ImageAccessibleFactory);
    return true;
  }();
  (void)installed;
  setFocusPolicy(Qt::NoFocus);
}

void ImageWidget::SetPushButton(bool push_button) {
  if (push_button_ == push_button) return;
  push_button_ = push_button;
  // Reached by the keyboard only: a click keeps the focus where it was.
  setFocusPolicy(push_button ? Qt::TabFocus : Qt::NoFocus);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
  }
}

void ImageWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!pixmap_.isNull()) {
    if (stretch_) {
      // Scaled as it is drawn: a scaled copy would cost as much again.
      painter.drawPixmap(rect(), pixmap_);
    } else {
      painter.drawPixmap(0, 0, pixmap_);
    }
  }
  if (push_button_ && hasFocus()) DrawFocusFrame(painter, rect(), devicePixelRatioF());
}

void ImageWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ImageWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void SyncImage(ImageWidget& widget, const Control& control, PixmapCache& pixmaps) {
  widget.SetPushButton(control.push_button());
  const QString name = ToQString(control.accessible_name());
  if (widget.accessibleName() != name) widget.setAccessibleName(name);
  // Synced on every change of the control; the pixmap is asked for only
  // when the picture itself changes.
  if (widget.Shows(control.picture(), control.stretch())) return;
  widget.Show(control.picture(), pixmaps.Get(control.picture()), control.stretch());
}

}  // namespace tavrel::platform::qt
