#include "platform/qt/focus_frame_qt.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace tavrel::platform::qt {

void DrawFocusFrame(QPainter& painter, const QRect& rect, qreal device_pixel_ratio) {
  const qreal line = std::max<qreal>(2.0, 2.0 / device_pixel_ratio);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  const QRectF r = QRectF(rect);
  painter.setPen(QPen(Qt::black, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2));
  painter.setPen(QPen(Qt::white, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawRect(r.adjusted(line * 1.5, line * 1.5, -line * 1.5, -line * 1.5));
  painter.restore();
}

}  // namespace tavrel::platform::qt
