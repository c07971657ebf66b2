// The search of a course folder of two pages: the index entry of each page
// (its page text, title and searchable text), the query, the hit counts, the
// order of the hits and the results page. The input holds, split at NUL
// bytes, the query, the page data\page.htm, the page data\lessons\page2.html
// (left out when empty) and data\patterns\search.tpl.
//
// The fast search decides most pages from their raw bytes; every input
// checks it against the index read the defined way, so that a shortcut that
// is not exact shows as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "fuzz_support.h"
#include "pages/patterns.h"
#include "reference/block_loop.h"
#include "search/page_index.h"
#include "search/page_scan.h"
#include "search/results_page.h"
#include "search/search_mod.h"

namespace {

using namespace tavrel;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The entry read from the file must be what the scan builds from the bytes
// and what the defined loop gives, and each verdict of the scan's filter must
// agree with the entry.
void CheckPage(std::string_view bytes, const search::TSearch_header& entry, const search::TPattern& phrases) {
  const std::string page_text = search::CollapseBlanks(search::PageTextOf(bytes));
  std::string title;
  std::string text;
  search::TakeOutBlocks(page_text, title, text);
  if (title != entry.page_title) Fail("the title from the bytes differs from the index entry's");
  if (text != entry.page_text) Fail("the text from the bytes differs from the index entry's");
  tavrel::reference::DefinedBlockLoop(page_text, title, text);
  if (title != entry.page_title || text != entry.page_text) Fail("the block loop differs from the defined one");

  const std::string lowered = search::LowerForSearch(entry.page_text);
  for (const std::string& phrase : phrases) {
    if (phrase.empty()) continue;
    const bool occurs = lowered.find(phrase) != std::string::npos;
    switch (search::PhraseFilter(phrase).Check(bytes)) {
      case search::PhraseFilter::Verdict::Absent:
        if (occurs) Fail("the filter says absent, the page text holds the phrase");
        break;
      case search::PhraseFilter::Verdict::Present:
        if (!occurs) Fail("the filter says present, the page text lacks the phrase");
        // Such a page's title is taken from its header alone.
        if (search::HeaderTitle(bytes) != entry.page_title) Fail("the header's title differs from the entry's");
        break;
      case search::PhraseFilter::Verdict::Unsure:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::SplitInput(data, size, 4);
  const std::string query(parts[0]);
  const std::string_view page = parts[1];
  const std::string_view page2 = parts[2];
  fuzz::WriteCourseFile("data/page.htm", page);
  fuzz::WriteCourseFile("data/lessons/page2.html", page2.empty() ? std::string_view() : page2);
  fuzz::WriteCourseFile("data/patterns/search.tpl", parts[3]);
  const std::string& app_dir = fuzz::CourseFolder();

  const search::TPattern phrases = search::ReadQueryPhrases(query);
  if (phrases.size() != 1) Fail("the query is not one phrase");

  try {
    search::TSearch_res index = search::BuildPageIndex(app_dir);
    if (index.size() != (page2.empty() ? 1u : 2u)) Fail("the index does not hold the course's pages");
    for (search::TSearch_header& entry : index) {
      CheckPage(entry.page_path == "page.htm" ? page : page2, entry, phrases);
      entry.hit_count = search::CountHits(entry, phrases);
    }
    const search::TSearch_res expected = search::SelectAndOrderHits(index);

    fuzz::QuietBoxes boxes;
    fuzz::ThrowingProcess process;
    pages::TDovTemplate pattern;
    pages::LoadPatternFile(app_dir + "data\\patterns\\search.tpl", pages::SearchPatternKeys(), "", pattern, boxes,
                           process);
    search::ScanOptions options;
    options.threads = 1;
    const search::TSearch_res hits = search::SearchCourse(app_dir, query, pattern, options);
    if (hits.size() != (query.empty() ? 0 : expected.size())) Fail("the search and the index differ in hits");
    for (std::size_t i = 0; i < hits.size(); ++i) {
      if (hits[i].page_path != expected[i].page_path || hits[i].page_title != expected[i].page_title ||
          hits[i].hit_count != expected[i].hit_count) {
        Fail("a hit of the search differs from the index's");
      }
    }

    const std::string results = search::ResultsPageText(hits, pattern);
    const std::string head = search::ResultsHeader() + pattern.prefix;
    if (hits.empty() ? results != pattern.empty : results.compare(0, head.size(), head) != 0) {
      Fail("the results page does not begin as it should");
    }
  } catch (const base::Error&) {
  } catch (const fuzz::Exited&) {
  }
  return 0;
}
