#pragma once

#include <QPoint>
#include <optional>
#include <vector>

#include "platform/browser.h"

class QWidget;

namespace tavrel::platform::qt {

// Shows the page's menu at `global` over `owner` until the learner chooses
// or closes it; returns the chosen item's command. Opened by the keyboard,
// its first item that acts has the focus at once, as a screen reader expects.
std::optional<int> ExecPageMenu(QWidget& owner, const std::vector<MenuItem>& items, const QPoint& global,
                                bool by_keyboard);

}  // namespace tavrel::platform::qt
