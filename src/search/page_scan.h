#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "search/page_index.h"
#include "search/results_page.h"

// The search over the whole course, done fast with the result the index
// gives: every page is still read in full at every search, but on several
// threads, one page at a time per thread, keeping only the hits.
namespace tavrel::search {

// Decides from a page file's raw bytes whether a phrase can occur in the
// page's searchable text, without building that text. It answers "no" only
// where that is certain:
// - The phrase is matched by its longest blank-free piece. Outside the places
//   where a removed block joins its neighbours, a blank-free run of the
//   searchable text is a run of the file's own bytes (line ends and blank
//   runs only ever give blanks), so the piece stands in the file, in the same
//   letters up to case.
// - Joins happen only where a block is removed that has text before it. Every
//   block starts with "<?", and the searchable text has a "<?" only where the
//   file has one; a file with no "<?" but at its very start has no join.
// Any other file is answered "maybe", and the page goes the whole way.
class PhraseFilter final {
 public:
  explicit PhraseFilter(std::string_view lowered_phrase);
  bool MayOccur(std::string_view bytes) const;

 private:
  std::string piece_;
  std::size_t skip_[256];
};

// True when the bytes hold a "<?" anywhere but at the very start.
bool HasInnerBlock(std::string_view bytes);

struct ScanOptions {
  unsigned threads = 0;                // 0: one per usable processor
  std::function<void()> while_waiting;  // called every few milliseconds on the caller's thread
};

// The hits of the index for the phrases, in walk order, each with its path,
// title and hit count (page_text left empty): what BuildPageIndex, CountHits
// and the selection of the entries with hits give. Throws base::IoError for
// the first page in walk order that cannot be read, as the index would.
TSearch_res FindHits(const std::string& app_dir, const TPattern& phrases, const ScanOptions& options = {});

}  // namespace tavrel::search
