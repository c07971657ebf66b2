#include "search/results_page.h"

#include <array>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/text.h"

namespace tavrel::search {
namespace {

bool AllEqual(const TSearch_res& hits) {
  for (const TSearch_header& h : hits) {
    if (h.hit_count != hits.front().hit_count) return false;
  }
  return true;
}

}  // namespace

TPattern ReadQueryPhrases(std::string_view searcher_text) { return {LowerForSearch(base::Trim(searcher_text))}; }

std::string LowerForSearch(std::string_view text) { return base::Lower1251(text); }

std::uint16_t CountHits(const TSearch_header& entry, const TPattern& phrases) {
  const std::string lowered = LowerForSearch(entry.page_text);
  std::uint16_t hits = entry.hit_count;
  for (const std::string& phrase : phrases) {
    if (!phrase.empty() && lowered.find(phrase) != std::string::npos && !IsExcludedPage(entry.page_path)) {
      ++hits;
    }
  }
  return hits;
}

TSearch_res SelectAndOrderHits(const TSearch_res& index) {
  TSearch_res hits;
  for (const TSearch_header& entry : index) {
    if (entry.hit_count != 0) hits.push_back(entry);
  }
  // With equal counts no pair is ever exchanged; the usual case of one
  // phrase need not pay for the square number of comparisons.
  if (hits.empty() || AllEqual(hits)) return hits;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    for (std::size_t j = 0; j < hits.size(); ++j) {
      if (hits[j].hit_count > hits[i].hit_count) std::swap(hits[i], hits[j]);
    }
  }
  return hits;
}

const std::string& ResultsHeader() {
  static const std::string header =
      base::W("<? TEMPLATE_TOP=;#10#13TEMPLATE_BOT=;#10#13TITLE=Результаты поиска;#10#13KEYWORDS=;#10#13?>");
  return header;
}

std::string ResultsPageText(const TSearch_res& hits, const pages::TDovTemplate& pattern) {
  if (hits.empty()) return pattern.empty;
  std::string text = ResultsHeader() + pattern.prefix;
  for (std::size_t n = 0; n < hits.size(); ++n) {
    const bool even = n % 2 == 0;
    text += even ? pattern.pre_even : pattern.pre_odd_row;
    text += "<a href=\"";
    text += hits[n].page_path;
    text += "\" class=\"template_search_link\">";
    text += hits[n].page_title;
    text += "</a>";
    text += pattern.middle;
    text += even ? pattern.post_even : pattern.post_odd_row;
  }
  text += pattern.postfix;
  return text;
}

bool ListsPage(std::string_view results_text, std::string_view page_name) {
  if (page_name.empty()) return false;
  const std::string link =
      base::LowerAscii("<a href=\"" + std::string(page_name) + "\" class=\"template_search_link\">");
  return base::LowerAscii(results_text).find(link) != std::string::npos;
}

std::string ResultsPagePath(const std::string& app_dir) { return app_dir + "data\\vorna_search.tmp"; }

void WriteResultsFile(const std::string& app_dir, const TSearch_res& hits, const pages::TDovTemplate& pattern) {
  base::WriteFileAtomic(ResultsPagePath(app_dir), ResultsPageText(hits, pattern) + "\r\n",
                        base::Durability::Scratch);
}

}  // namespace tavrel::search
