#pragma once

#include <QPixmap>
#include <memory>
#include <unordered_map>

#include "platform/picture.h"

namespace tavrel::platform::qt {

// Pixmaps for pictures. An opaque picture (as every decoded bitmap is) is
// drawn from its own pixels: its pixmap holds the picture and no copy, so a
// skin costs what its pictures take however many controls show them. Any
// other picture gets one opaque copy, made on first use.
class PixmapCache final {
 public:
  // A null pixmap for no picture or a picture whose pixels do not fit its size.
  QPixmap Get(const PictureRef& picture);

 private:
  struct Entry {
    // Weak, so that a new picture made at the address of a freed one is not
    // mistaken for it.
    std::weak_ptr<const Picture> picture;
    bool opaque = false;
    QPixmap copy;  // of a picture that is not opaque
  };
  std::unordered_map<const Picture*, Entry> entries_;
};

}  // namespace tavrel::platform::qt
