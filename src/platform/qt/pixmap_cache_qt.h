#pragma once

#include <QPixmap>
#include <memory>
#include <unordered_map>

#include "platform/picture.h"

namespace tavrel::platform::qt {

// One pixmap per picture, made on first use: a skin picture is shown by many
// controls and shown again on every pointer movement over a button.
class PixmapCache final {
 public:
  // A null pixmap for no picture or a picture whose pixels do not fit its size.
  QPixmap Get(const PictureRef& picture);

 private:
  struct Entry {
    // Weak, so that a new picture made at the address of a freed one is not
    // mistaken for it.
    std::weak_ptr<const Picture> picture;
    QPixmap pixmap;
  };
  std::unordered_map<const Picture*, Entry> entries_;
};

}  // namespace tavrel::platform::qt
