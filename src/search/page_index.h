#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index of all content pages under data\: the walk, one entry per page,
// and the test that keeps a page out of the results.
namespace tavrel::search {

// One index entry.
struct TSearch_header {
  std::string page_path;   // relative to data\, "\" after each folder
  std::string page_title;  // "" when the page has none
  std::string page_text;   // the page text without its <? ... ?> blocks
  std::uint16_t hit_count = 0;
  friend bool operator==(const TSearch_header&, const TSearch_header&) = default;
};
using TSearch_res = std::vector<TSearch_header>;

// Positions in an index are 16-bit numbers, so it holds no more entries;
// pages beyond them in walk order are not indexed.
inline constexpr std::size_t kMaxIndexEntries = 65535;

// The extension rule: the characters after the first "." of the name, at most
// 9 (the first 9 of a name without "."), exactly "htm", "html" or "edf".
bool IsPageName(std::string_view name);

// True when one of the 18 exclusion texts occurs in the path (letter case
// counting).
bool IsExcludedPage(std::string_view page_path);
// The first of those texts that occurs in the path, in the test order.
std::optional<std::string_view> ExclusionOf(std::string_view page_path);

// The page text of a file's bytes: each line (ended by CR LF, LF or CR)
// followed by one blank, as the line reader sees the lines.
std::string PageTextOf(std::string_view bytes);

// Every two-blank sequence replaced by one blank, left to right without
// overlap, three times over: a run of n blanks keeps ceil(n / 8).
std::string CollapseBlanks(std::string_view text);

// Title and searchable text of a page text whose blanks have been collapsed:
// the <? ... ?> blocks are taken out one by one, the last block with a title
// giving the title. A "?>" before the first "<?", or a "<?" without "?>",
// ends the loop and leaves the rest as it stands.
void TakeOutBlocks(std::string text, std::string& title, std::string& page_text);

// The title TakeOutBlocks gives a page text (blanks not yet collapsed),
// worked out from the part of the text that can hold blocks only.
std::string PageTitle(std::string_view page_text);

// The title rule for one block (from "<?" to "?>"): when the block holds
// "title" (letters A to Z in any case) and a ";", sets `title` and says so.
bool BlockTitle(std::string_view block, std::string& title);

// The entry of one page, named relative to data\ (page_path left empty, as
// its caller fills it). Throws base::IoError when the page cannot be read.
TSearch_header ReadIndexEntry(const std::string& app_dir, std::string_view page_path);

// One page of the walk: its path as the index stores it, and the file's
// native name for reading it.
struct PageFile {
  std::string page_path;
  std::string native_path;
};

// The order of a folder's entries: by the Windows-1251 upper-case form of the
// names, byte by byte, ties by the plain names; so a course lists as it did
// on the Windows file systems it was made on.
bool ListingLess(std::string_view a, std::string_view b);

// The pages under data\ in walk order, at most kMaxIndexEntries. Each folder
// is walked sorted by ListingLess; a folder is descended into where it comes
// in its parent's listing, unless its name begins with "." (hidden) or it is
// a symbolic link (which could loop). The listing holds files and folders
// only: a FIFO, socket or device, or a link to one, is passed over without
// being opened, and so is a link whose target lies outside the course
// folder. A link to a file inside it is a page. Names that have no
// Windows-1251 form are skipped. A missing data\ gives no pages.
std::vector<PageFile> ListPages(const std::string& app_dir);
// The same walk, each page handed over as soon as it is found, ending after
// `limit` pages.
void WalkPages(const std::string& app_dir, const std::function<void(PageFile&&)>& take,
               std::size_t limit = kMaxIndexEntries);

// The whole index: every page of ListPages read by ReadIndexEntry, in walk
// order, hit counts zero. Throws base::IoError for the first page that
// cannot be read.
TSearch_res BuildPageIndex(const std::string& app_dir);

}  // namespace tavrel::search
