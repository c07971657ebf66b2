#pragma once

#include "check/check_context.h"

// What the learner can reach from the buttons and the favourites.
namespace tavrel::tool {

// A page no button, link, include or template leads to is found by the
// search only.
void CheckReachable(CheckContext& c);

}  // namespace tavrel::tool
