#include "check/reach_check.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/cp1251.h"

namespace tavrel::tool {

// From the buttons and the favourites along links, includes and templates;
// a page none of them leads to is found by the search only.
void CheckReachable(CheckContext& c) {
  // Pages by their number in c.checked_pages; other files (includes,
  // templates, pattern files) by name.
  std::vector<char> page_seen(c.checked_pages.size(), 0);
  std::vector<std::uint32_t> next_pages;
  std::unordered_set<std::string> seen;
  std::deque<std::string> next;
  const auto visit = [&](const std::string& name) {
    if (const auto it = c.page_index.find(name); it != c.page_index.end()) {
      if (!page_seen[it->second]) {
        page_seen[it->second] = 1;
        next_pages.push_back(it->second);
      }
    } else if (seen.insert(name).second) {
      next.push_back(name);
    }
  };
  const auto follow_link = [&](const std::string& name) {
    const std::string* link = c.files.LinkNative(name);
    if (link == nullptr) return;
    // A link inside the course: the page it shows is reached too.
    const std::optional<std::string> target = c.files.bounds().InsideName(*link);
    if (!target) return;
    if (auto converted = base::FromUtf8(*target)) visit(*converted);
  };
  for (const std::string& root : c.roots) visit(root);
  while (!next_pages.empty() || !next.empty()) {
    if (!next_pages.empty()) {
      const std::uint32_t page = next_pages.back();
      next_pages.pop_back();
      if (!c.files.links().empty()) follow_link(c.checked_pages[page]);
      for (const std::uint32_t to : c.page_leads[page].pages) {
        if (!page_seen[to]) {
          page_seen[to] = 1;
          next_pages.push_back(to);
        }
      }
      for (const std::string& to : c.page_leads[page].others) visit(to);
      continue;
    }
    const std::string name = std::move(next.front());
    next.pop_front();
    follow_link(name);
    const auto it = c.edges.find(name);
    if (it == c.edges.end()) continue;
    for (const std::string& to : it->second) visit(to);
  }
  // Past the first few, one line tells how many more there are.
  constexpr std::size_t kShown = 10;
  std::vector<const std::string*> unreached;
  for (std::size_t i = 0; i < c.checked_pages.size(); ++i) {
    if (!page_seen[i]) unreached.push_back(&c.checked_pages[i]);
  }
  for (std::size_t i = 0; i < unreached.size() && i <= kShown; ++i) {
    if (i == kShown) {
      c.out().Warning(
          *unreached[i], 1,
          "nothing leads to this page nor to the " + std::to_string(unreached.size() - kShown - 1) +
              " after it that the check does not list: the learner finds them through the search only");
      break;
    }
    c.out().Warning(*unreached[i], 1,
                    "no button, link, include or template leads to this page: the learner finds it "
                    "through the search only");
  }
}

}  // namespace tavrel::tool
