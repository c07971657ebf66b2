#include "platform/qt/image_view_qt.h"

namespace tavrel::platform::qt {

void SyncImage(ImageWidget& widget, const Control& control, PixmapCache& pixmaps) {
  // Synced on every change of the control; the pixmap is asked for only
  // when the picture itself changes.
  if (widget.Shows(control.picture(), control.stretch())) return;
  widget.Show(control.picture(), pixmaps.Get(control.picture()), control.stretch());
}

}  // namespace tavrel::platform::qt
