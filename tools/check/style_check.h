#pragma once

#include <cstddef>
#include <string>

#include "check/check_context.h"
#include "check/page_text.h"

// Style sheets: data\style.css, and every url() of a sheet or a page's own
// <style> block, followed as the web view follows it.
namespace tavrel::tool {

void CheckStyleSheets(CheckContext& c);

// The url() links between from and to, each counted from folder.
void CheckUrls(CheckContext& c, const std::string& file, const Text& t, const std::string& lower, std::size_t from,
               std::size_t to, const std::string& folder);

}  // namespace tavrel::tool
