#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "platform/form.h"
#include "platform/qt/pixmap_cache_qt.h"

class QFocusEvent;

// The image kind of control: a picture at natural size from the top left,
// or stretched over the control, clipped by it. A push button among them
// takes the keyboard by Tab and shows a focus frame over its picture.
namespace tavrel::platform::qt {

class ImageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ImageWidget(QWidget* parent);

  bool Shows(const PictureRef& picture, bool stretch) const { return picture == picture_ && stretch == stretch_; }
  void Show(const PictureRef& picture, const QPixmap& pixmap, bool stretch) {
    picture_ = picture;
    pixmap_ = pixmap;
    stretch_ = stretch;
    update();
  }

  bool push_button() const { return push_button_; }
  void SetPushButton(bool push_button);
  // Run by the accessibility interface's press action.
  std::function<void()> on_press;

 protected:
  void paintEvent(QPaintEvent*) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  PictureRef picture_;
  QPixmap pixmap_;
  bool stretch_ = false;
  bool push_button_ = false;
};

void SyncImage(ImageWidget& widget, const Control& control, PixmapCache& pixmaps);

}  // namespace tavrel::platform::qt
