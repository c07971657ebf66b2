#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <optional>

// Colours of the form model on Qt widgets.
namespace tavrel::platform::qt {

QColor ToQColor(std::uint32_t color);

// The colour into the given roles of the widget's palette; no colour gives the
// default palette back. fill: the widget paints its own background.
void ApplyColor(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles,
                const std::optional<std::uint32_t>& color, bool fill);

}  // namespace tavrel::platform::qt
