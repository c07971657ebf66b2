#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/form.h"
#include "platform/qt/pixmap_cache_qt.h"

// The image kind of control: a picture at natural size from the top left,
// or stretched over the control, clipped by it.
namespace tavrel::platform::qt {

class ImageWidget final : public QWidget {
 public:
  explicit ImageWidget(QWidget* parent) : QWidget(parent) {}

  bool Shows(const PictureRef& picture, bool stretch) const {
    return picture == picture_ && stretch == stretch_;
  }
  void Show(const PictureRef& picture, const QPixmap& pixmap, bool stretch) {
    picture_ = picture;
    pixmap_ = pixmap;
    stretch_ = stretch;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    if (stretch_) {
      // Scaled as it is drawn: a scaled copy would cost as much again.
      painter.drawPixmap(rect(), pixmap_);
    } else {
      painter.drawPixmap(0, 0, pixmap_);
    }
  }

 private:
  PictureRef picture_;
  QPixmap pixmap_;
  bool stretch_ = false;
};

void SyncImage(ImageWidget& widget, const Control& control, PixmapCache& pixmaps);

}  // namespace tavrel::platform::qt
