#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"

// Addresses the web view hands over, read the way the course needs them.
namespace tavrel::base {

// Percent-decodes a fully encoded URL component from UTF-8 into
// Windows-1251. What has no single byte there keeps its escapes, and so do
// "?", "#" and NUL, which would otherwise read as a query, a fragment or the
// end of a name.
std::string DecodeUrlComponent(std::string_view encoded);

// The native file a fully encoded file URL path names: every escape
// decoded to its byte, as the engine opens it. Nothing for a path holding
// NUL or one that is not absolute.
std::optional<std::string> FileUrlPath(std::string_view encoded_path);

// Whether a course page may load the URL with this scheme, host and fully
// encoded path: regular files of its own course (links followed, see
// FolderBounds), data it holds itself (data:, blob:, about:), and nothing
// else: no other file, no network address of any kind.
bool PageMayLoad(const FolderBounds& course, std::string_view scheme, std::string_view host,
                 std::string_view encoded_path);

}  // namespace tavrel::base
