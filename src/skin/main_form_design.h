#pragma once

#include "platform/form.h"

namespace tavrel::skin {

// The main window as designed, before the configuration: its size and
// limits, colour, and every control with its design-time anchors.
void BuildMainFormDesign(platform::Form& form);

// Design-time figures the configuration starts from.
inline constexpr int kDesignWidth = 747;
inline constexpr int kDesignHeight = 531;
inline constexpr int kDesignHeaderHeight = 41;

}  // namespace tavrel::skin
