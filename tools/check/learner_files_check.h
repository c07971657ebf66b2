#pragma once

#include "check/check_context.h"

// The files the learner's runs write: save.cfg, fav.dat and a started.dat
// left behind. The favourites are where the learner starts too.
namespace tavrel::tool {

void CheckLearnerFiles(CheckContext& c);

}  // namespace tavrel::tool
