#pragma once

#include <QRect>

class QPainter;

namespace tavrel::platform::qt {

// The keyboard focus drawn over a control: black outside, white inside,
// whatever the picture and the course's colours, so one of the two stands
// out on any background. Each line at least two device pixels wide, so that
// no scale thins it away.
void DrawFocusFrame(QPainter& painter, const QRect& rect, qreal device_pixel_ratio);

}  // namespace tavrel::platform::qt
