#pragma once

#include <string>

#include "check/check_context.h"
#include "check_findings.h"

// What the search makes of the course: the entries of data it passes over,
// what it meets on its walk, and the pages it never finds or never shows.
namespace tavrel::tool {

// A FIFO, socket or device in data, and a link out of the course.
void CheckDataEntries(CheckContext& c);

// The search's own walk: entries named like pages that fail as pages, and
// the pages past the most it reads. It lists the folders again, so it runs
// beside the rest of the check.
Findings CheckSearchWalk(const std::string& app_dir);

// Whether the search can find the page at all; a page it passes over is
// told.
bool CheckSearched(CheckContext& c, const std::string& file);

}  // namespace tavrel::tool
