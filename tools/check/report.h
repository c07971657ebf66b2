#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check_findings.h"

// The findings as tavrel-tool check prints them, with the summary line.
namespace tavrel::tool {

// format: "text" (FILE:LINE: severity: text, then the summary), "json" (an
// array and nothing else) or "github" (workflow annotations).
std::string Report(const Findings& findings, std::size_t pages, std::string_view format);

}  // namespace tavrel::tool
