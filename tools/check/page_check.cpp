#include "check/page_check.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/text.h"
#include "check/link_check.h"
#include "check/page_content_check.h"
#include "check/page_text.h"
#include "check/search_check.h"
#include "pages/patterns.h"
#include "pages/prepare_page.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

bool IsPage(const std::string& relative) {
  const std::string lower = base::Lower1251(relative);
  if (!lower.starts_with("data/") || lower.starts_with("data/patterns/") || Generated(lower)) return false;
  return lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".edf");
}

// A manual made into a course may have no title on any page: past the
// first few, one line tells how many more there are.
constexpr std::size_t kTitlesShown = 10;
void AppendPageFindings(CheckContext& c, const Findings& page, std::size_t& untitled,
                        std::string& first_untitled_hidden) {
  for (const Finding& f : page.all()) {
    if (f.kind == "title" && untitled++ >= kTitlesShown) {
      if (untitled == kTitlesShown + 1) first_untitled_hidden = f.file;
      continue;
    }
    c.findings.Append(f);
  }
}

// The links of a template or pattern file, followed but not reported:
// their faults are the pages' own.
void FollowFile(CheckContext& c, const std::string& found) {
  if (!c.followed.insert(found).second) return;
  Text t;
  try {
    t = ReadPageText(c.files.NativeOf(found));
  } catch (const std::exception&) {
    return;
  }
  const std::string saved = c.from;
  c.from = found;
  c.out().muted = true;
  CheckLinks(c, found, t, 0, base::LowerAscii(t.text));
  c.out().muted = false;
  c.from = saved;
}

// The header's entries, each a key, "=" and a value up to ";": a key
// preparation does not know is read by no part of the program.
void CheckHeaderKeys(CheckContext& c, const std::string& file, const Text& t, const pages::PageHeader& header) {
  static constexpr std::string_view kKeys[] = {"template_top", "template_bot", "title", "keywords"};
  const std::string_view h = std::string_view(t.text).substr(header.open + 2, header.close - header.open - 2);
  // An include block standing first is taken for the header; further
  // down, the header is expanded as a block like any include.
  if (h.find('(') != std::string_view::npos && h.find('=') == std::string_view::npos) {
    if (header.open == 0) {
      c.out().Warning(file, 1,
                      "begins with an include block: the program takes the first <? ?> block for the page header, "
                      "so it leaves this include out; put a header (<? template_top=; template_bot=; ?>) before "
                      "it");
    }
    return;
  }
  std::size_t from = 0;
  for (std::size_t entry = 1; from < h.size(); ++entry) {
    std::size_t end = h.find(';', from);
    if (end == std::string_view::npos) end = h.size();
    const std::string_view piece = h.substr(from, end - from);
    const std::size_t at = header.open + 2 + from;
    from = end + 1;
    const std::size_t equals = piece.find('=');
    std::string key = base::LowerAscii(base::Trim(std::string(piece.substr(0, equals))));
    if (key.empty() && equals == std::string_view::npos) continue;
    const std::size_t line = t.LineOf(at + (piece.size() - base::TrimLeft(std::string(piece)).size()));
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      c.out().Warning(file, line,
                      "page header key " + Name(key) +
                          " is none that the program reads (template_top, template_bot, title, keywords): the "
                          "entry is ignored");
    } else if ((key == "template_top" && entry != 1) || (key == "template_bot" && entry != 2)) {
      c.out().Warning(file, line,
                      "page header key " + Name(key) + " is entry " + std::to_string(entry) +
                          ": it counts only as " + (key == "template_top" ? "the first" : "the second") +
                          " entry, so the program shows the page without that template");
    }
  }
}

// The blocks of a page body or an include text, in order; with no header
// the program expands none. Returns the include files not yet checked.
std::vector<std::string> CheckIncludes(CheckContext& c, const std::string& file, const Text& t, std::size_t from) {
  std::vector<std::string> next;
  for (;;) {
    const std::size_t open = t.text.find("<?", from);
    if (open == std::string::npos) break;
    const std::size_t close = t.text.find("?>", open + 2);
    if (close == std::string::npos) break;
    from = close + 2;
    const std::string name = pages::IncludeFileName(std::string_view(t.text).substr(open + 2, close - open - 2));
    if (name.empty()) continue;  // a header further down, or an empty block: removed
    const auto normal = Normalise(name);
    if (normal && Generated(base::Lower1251(*normal))) continue;
    const Target target = c.files.Locate(name);
    if (target.reach == Reach::Outside) {
      c.out().Error(file, t.LineOf(open),
                    "include " + Name(name) + " leads outside the course folder: the program leaves it out");
    } else if (target.reach != Reach::File) {
      c.out().Error(file, t.LineOf(open), "include " + Name(name) + " not found: the program leaves it out");
    } else {
      c.Lead(target.found);
      if (CheckContext::work != nullptr) {
        CheckContext::work->includes.push_back(target.found);
      } else if (c.includes_done.insert(target.found).second) {
        next.push_back(target.found);
      }
    }
  }
  return next;
}

// An include file's own blocks and links, once for the whole course.
void CheckIncludeFiles(CheckContext& c, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const std::optional<Text> read = ReadOrReport(c, file);
    if (!read) continue;
    const Text& t = *read;
    c.from = file;
    const std::string lower = base::LowerAscii(t.text);
    c.out().kind = "encoding";
    CheckEncoding(c, file, t, lower);
    c.out().kind = "include";
    const std::vector<std::string> next = CheckIncludes(c, file, t, 0);
    c.from = file;
    c.out().kind = "preparation";
    CheckJoinedLines(c, file, t, lower, 0);
    c.out().kind = "link";
    CheckLinks(c, file, t, 0, lower);
    CheckIncludeFiles(c, next);
  }
}

void CheckPage(CheckContext& c, const std::string& file) {
  const std::optional<Text> read = ReadOrReport(c, file);
  if (!read) return;
  const Text& t = *read;
  const std::string lower = base::LowerAscii(t.text);
  c.out().kind = "encoding";
  CheckEncoding(c, file, t, lower);
  const pages::PageHeader header = pages::ReadPageHeader(t.text);
  c.out().kind = "search";
  const bool searched = CheckSearched(c, file);
  c.out().kind = "header";
  if (header.present) CheckHeaderKeys(c, file, t, header);
  c.out().kind = "title";
  CheckTitle(c, file, t, lower, searched);
  c.out().kind = "header";
  std::size_t body_from = 0;
  if (header.present) {
    const std::size_t line = t.LineOf(header.open);
    for (const std::string* name : {&header.top, &header.bottom}) {
      if (name->empty()) continue;
      const Target target = c.files.Locate("data/patterns/" + *name);
      const Reach reach = target.reach;
      if (reach == Reach::File) {
        c.Lead(target.found);
        CheckContext::work->templates.push_back(target.found);
        continue;
      }
      c.out().Error(file, line,
                    "template " + Name("data\\patterns\\" + *name) +
                        (reach == Reach::Outside ? " leads outside the course folder" : " not found") +
                        ": the program reports \"Файл шаблона не найден\" and shows no page");
    }
    if (header.open == 0) body_from = header.close + 2;
    c.out().kind = "include";
    CheckIncludes(c, file, t, body_from);
  }
  c.out().kind = "preparation";
  CheckJoinedLines(c, file, t, lower, body_from);
  c.out().kind = "link";
  CheckLinks(c, file, t, body_from, lower);
}

}  // namespace

void CheckPatterns(CheckContext& c) {
  struct File {
    const char* name;
    const std::vector<std::string>& keys;
  };
  for (const File& file : {File{"data/patterns/favorities.tpl", pages::FavouritesPatternKeys()},
                           File{"data/patterns/search.tpl", pages::SearchPatternKeys()}}) {
    const auto found = c.files.FindFile(file.name);
    if (!found) {
      c.out().Error(file.name, 1, "missing: the program reports it as damaged and ends");
      continue;
    }
    // The favourites and results pages are built from it.
    c.roots.push_back(*found);
    FollowFile(c, *found);
    std::set<std::string> seen;
    for (const std::string& raw : base::ReadLines(c.app_dir + *found)) {
      const std::string line = base::LowerAscii(raw);
      // The first key in the test order takes the line, as in the reader.
      for (const std::string& key : file.keys) {
        if (base::Contains(line, key)) {
          seen.insert(key);
          break;
        }
      }
    }
    for (const std::string& key : file.keys) {
      if (seen.count(key) == 0) {
        c.out().Warning(*found, 1, "no line sets " + Name(key) + ": that piece stays empty");
      }
    }
  }
}

// The pages are read and checked by a few workers; what each finds is
// merged in name order, and the include files and templates they name are
// then checked once each, as a single pass would.
void CheckPages(CheckContext& c) {
  std::vector<std::string> pages;
  for (const std::string& file : c.files.files()) {
    if (!IsPage(file)) continue;
    // A link out of the course is told above, and not read.
    if (const std::string* link = c.files.LinkNative(file);
        link != nullptr && !c.files.bounds().HoldsNative(*link)) {
      continue;
    }
    pages.push_back(file);
  }
  c.checked_pages = pages;
  for (std::uint32_t i = 0; i < c.checked_pages.size(); ++i) c.page_index.emplace(c.checked_pages[i], i);
  c.page_leads.resize(pages.size());
  std::vector<PageWork> works(pages.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures;
  const auto run = [&](std::exception_ptr& failure) {
    try {
      for (std::size_t i; (i = next++) < pages.size();) {
        CheckContext::work = &works[i];
        CheckPage(c, pages[i]);
      }
    } catch (...) {
      failure = std::current_exception();
      next = pages.size();
    }
    CheckContext::work = nullptr;
  };
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), 16), 1, pages.size() / 64 + 1);
  failures.resize(threads);
  std::vector<std::thread> pool;
  for (std::size_t k = 1; k < threads; ++k) pool.emplace_back(run, std::ref(failures[k]));
  run(failures[0]);
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  std::size_t untitled = 0;
  std::string first_untitled_hidden;  // UTF-8
  for (std::size_t i = 0; i < pages.size(); ++i) {
    PageWork& w = works[i];
    AppendPageFindings(c, w.findings, untitled, first_untitled_hidden);
    std::vector<std::string> includes;
    for (const std::string& include : w.includes) {
      if (c.includes_done.insert(include).second) includes.push_back(include);
    }
    c.page_leads[i] = std::move(w.leads);
    for (Medium& m : w.media) c.page_media.push_back(std::move(m));
    CheckIncludeFiles(c, includes);
    for (const std::string& name : w.templates) FollowFile(c, name);
    w = PageWork{};
  }
  if (untitled > kTitlesShown) {
    c.findings.kind = "title";
    c.findings.Append(Finding{first_untitled_hidden, 1, Severity::Warning,
                              "this page and the " + std::to_string(untitled - kTitlesShown - 1) +
                                  " after it that the check does not list have their title missing or read "
                                  "differently, as the pages above",
                              "title"});
  }
}

}  // namespace tavrel::tool
