#include "check/check_context.h"

#include <exception>
#include <utility>

#include "tool_io.h"

namespace tavrel::tool {

CheckContext::CheckContext(std::string dir) : app_dir(std::move(dir)), files(app_dir) {}

void CheckContext::Lead(const std::string& to) {
  if (work != nullptr) {
    if (const auto it = page_index.find(to); it != page_index.end()) {
      work->leads.pages.push_back(it->second);
    } else {
      work->leads.others.push_back(to);
    }
  } else {
    edges[from].push_back(to);
  }
}

std::optional<Text> ReadOrReport(CheckContext& c, const std::string& file) {
  try {
    return ReadPageText(c.files.NativeOf(file));
  } catch (const std::exception& e) {
    c.out().Error(file, 1, std::string("cannot be read: ") + std::string(FailureOf(e).what()));
    return std::nullopt;
  }
}

}  // namespace tavrel::tool
