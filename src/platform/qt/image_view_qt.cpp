#include "platform/qt/image_view_qt.h"

namespace tavrel::platform::qt {

void SyncImage(ImageWidget& widget, const Control& control, PixmapCache& pixmaps) {
  widget.Show(pixmaps.Get(control.picture()), control.stretch());
}

}  // namespace tavrel::platform::qt
