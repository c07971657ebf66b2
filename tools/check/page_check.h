#pragma once

#include "check/check_context.h"

// The pages below data, with their headers, templates and includes, and the
// pattern files the favourites and results pages are built from.
namespace tavrel::tool {

void CheckPatterns(CheckContext& c);

// Every page, read by a few workers; what each finds is merged in name
// order.
void CheckPages(CheckContext& c);

}  // namespace tavrel::tool
