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

// Decides from a page file's raw bytes whether a phrase occurs in the page's
// searchable text, without building that text, where that is certain:
// - Blocks are removed, and where a removed block has text before it, the
//   text on both sides joins. Every block starts with "<?", and the
//   searchable text has a "<?" only where the file has one. A file with no
//   "<?" but at its very start ("inner block") has no join: at most its
//   header, from the start through the first "?>", is removed.
// - Without joins, a blank-free run of the searchable text is a run of the
//   file's own bytes (line ends and blank runs only ever give blanks, and
//   blanks never vanish), in the same letters up to case.
// So without inner blocks: a phrase whose longest blank-free piece is not in
// the file is absent; and a phrase without blanks and line ends is present
// exactly when it stands in the file after the header. Everything else is
// left to the whole way (Unsure).
class PhraseFilter final {
 public:
  enum class Verdict { Absent, Present, Unsure };

  explicit PhraseFilter(std::string_view lowered_phrase);
  Verdict Check(std::string_view bytes) const;
  bool MayOccur(std::string_view bytes) const { return Check(bytes) != Verdict::Absent; }
  const std::string& phrase() const { return phrase_; }

 private:
  // Whether the bytes have an inner block, and whether the piece stands at
  // or after `from`; stops as soon as both are known to the caller's need.
  struct Seen {
    bool inner_block = false;
    bool piece = false;
  };
  Seen Scan(std::string_view bytes, std::size_t from, bool whole_file) const;
  void ScanScalar(std::string_view bytes, std::size_t i, std::size_t from, bool whole_file, Seen& seen) const;
  bool PieceAt(const unsigned char* at) const;
  // The 32-byte rounds; returns where the next scan goes on, or the size
  // when the answer is known.
  std::size_t ScanWide32(std::string_view bytes, std::size_t from, bool whole_file, Seen& seen) const;

  std::string phrase_;
  std::string piece_;
  bool one_piece_ = false;  // the phrase is its piece: no blank, no line end
  // The bytes that lower to the piece's first and last byte (one or two
  // each), for a scan of 16 bytes at a time.
  unsigned char first_[2] = {0, 0};
  unsigned char last_[2] = {0, 0};
  bool wide_ = false;
  bool avx2_ = false;
};

// True when the bytes hold a "<?" anywhere but at the very start.
bool HasInnerBlock(std::string_view bytes);

// Where the header that the block loop removes from a file without inner
// blocks ends: after the first "?>" when the file starts with "<?", else 0.
std::size_t HeaderEnd(std::string_view bytes);

// The title of such a file: the header's, read as the index reads it.
std::string HeaderTitle(std::string_view bytes);

struct ScanOptions {
  unsigned threads = 0;                 // 0: one per usable processor
  std::function<void()> while_waiting;  // called every few milliseconds on the caller's thread
};

// The hits of the index for the phrases, in walk order, each with its path,
// title and hit count (page_text left empty): what BuildPageIndex, CountHits
// and the selection of the entries with hits give. Throws base::IoError for
// the first page in walk order that cannot be read, as the index would.
TSearch_res FindHits(const std::string& app_dir, const TPattern& phrases, const ScanOptions& options = {});

}  // namespace tavrel::search
