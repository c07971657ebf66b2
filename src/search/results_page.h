#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/patterns.h"
#include "search/page_index.h"

// The query and the results page.
namespace tavrel::search {

// The query phrases: always one, the search box's text trimmed of blanks and
// control characters and lowered with the Windows-1251 case table.
using TPattern = std::vector<std::string>;
TPattern ReadQueryPhrases(std::string_view searcher_text);

// Lowered with the Windows-1251 case table, every letter of the code page.
std::string LowerForSearch(std::string_view text);

// The hit count of an entry's page text for the phrases: one for each phrase
// that occurs in the lowered text, none for an excluded page. An empty phrase
// occurs nowhere.
std::uint16_t CountHits(const TSearch_header& entry, const TPattern& phrases);

// The entries with hits, in index order, then exchanged pairwise as the
// results have always been ordered (fewest hits first, not stable).
TSearch_res SelectAndOrderHits(const TSearch_res& index);

// The header of the results page, 91 bytes: no templates, the title
// "Результаты поиска".
const std::string& ResultsHeader();

// The one line of the results page, without its line end: header, prefix,
// the rows and postfix, or the empty piece alone when there are no hits.
std::string ResultsPageText(const TSearch_res& hits, const pages::TDovTemplate& pattern);

// Whether a results page text has a row whose link is to the page: the name
// as the dispatch reads a link, relative to data\, the letters A to Z in
// either case.
bool ListsPage(std::string_view results_text, std::string_view page_name);

// app_dir + "data\vorna_search.tmp".
std::string ResultsPagePath(const std::string& app_dir);

// Writes the results page, as one line ended by CR LF, replacing the file
// whole. Throws base::IoError when it cannot be written.
void WriteResultsFile(const std::string& app_dir, const TSearch_res& hits, const pages::TDovTemplate& pattern);

}  // namespace tavrel::search
