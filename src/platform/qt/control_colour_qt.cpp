#include "platform/qt/control_colour_qt.h"

namespace tavrel::platform::qt {

// The model's colours are Windows COLORREFs, 0x00BBGGRR.
QColor ToQColor(std::uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

void ApplyColor(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles,
                const std::optional<std::uint32_t>& color, bool fill) {
  if (!color) {
    widget.setPalette(QPalette());
    if (fill) widget.setAutoFillBackground(false);
    return;
  }
  QPalette palette = widget.palette();
  for (const QPalette::ColorRole role : roles) palette.setColor(role, ToQColor(*color));
  widget.setPalette(palette);
  if (fill) widget.setAutoFillBackground(true);
}

}  // namespace tavrel::platform::qt
