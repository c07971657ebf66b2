#include "search/page_scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/folder_scan.h"
#include "base/path.h"

namespace tavrel::search {
namespace {

using Table = std::array<unsigned char, 256>;

const Table& LowerTable() {
  static const Table table = [] {
    Table t{};
    for (int b = 0; b < 256; ++b) {
      t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(base::Lower1251(static_cast<char>(b)));
    }
    return t;
  }();
  return table;
}

// The longest run of the phrase without a blank.
std::string LongestPiece(std::string_view phrase) {
  std::string_view best;
  std::size_t from = 0;
  while (from <= phrase.size()) {
    std::size_t end = phrase.find(' ', from);
    if (end == std::string_view::npos) end = phrase.size();
    if (end - from > best.size()) best = phrase.substr(from, end - from);
    from = end + 1;
  }
  return std::string(best);
}

// What one page gave.
struct Slot {
  std::uint16_t hits = 0;
  bool failed = false;
  std::string title;
};

// Pages this size and smaller share a thread; a tiny course needs none.
constexpr std::size_t kPagesPerThread = 32;

class Scan final {
 public:
  Scan(const std::vector<PageFile>& pages, const TPattern& phrases)
      : pages_(pages), phrases_(phrases), slots_(pages.size()) {
    for (const std::string& phrase : phrases_) {
      if (!phrase.empty()) filters_.emplace_back(phrase);
    }
  }

  void Work() {
    std::string bytes;
    std::string title;
    std::string text;
    for (;;) {
      const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
      if (i >= pages_.size() || i > first_failure_.load(std::memory_order_relaxed)) break;
      if (base::ReadNativeFile(pages_[i].native_path, bytes) != 0) {
        slots_[i].failed = true;
        std::size_t seen = first_failure_.load();
        while (i < seen && !first_failure_.compare_exchange_weak(seen, i)) {
        }
        continue;
      }
      if (filters_.empty() || IsExcludedPage(pages_[i].page_path)) continue;
      const bool joins = HasInnerBlock(bytes);
      bool maybe = false;
      for (const PhraseFilter& f : filters_) maybe = maybe || joins || f.MayOccur(bytes);
      if (!maybe) continue;
      TakeOutBlocks(CollapseBlanks(PageTextOf(bytes)), title, text);
      Lower(text);
      std::uint16_t hits = 0;
      for (const std::string& phrase : phrases_) {
        if (!phrase.empty() && text.find(phrase) != std::string::npos) ++hits;
      }
      if (hits != 0) {
        slots_[i].hits = hits;
        slots_[i].title = title;
      }
      // Storage of a long page is not kept for the next one.
      if (text.capacity() > kKeptCapacity) std::string().swap(text);
      if (bytes.capacity() > kKeptCapacity) std::string().swap(bytes);
    }
  }

  std::size_t first_failure() const { return first_failure_.load(); }

  TSearch_res Hits() {
    TSearch_res hits;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].hits == 0) continue;
      hits.push_back({pages_[i].page_path, std::move(slots_[i].title), std::string(), slots_[i].hits});
    }
    return hits;
  }

 private:
  static constexpr std::size_t kKeptCapacity = 1 << 20;

  static void Lower(std::string& text) {
    const Table& lower = LowerTable();
    for (char& c : text) c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
  }

  const std::vector<PageFile>& pages_;
  const TPattern& phrases_;
  std::vector<PhraseFilter> filters_;
  std::vector<Slot> slots_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> first_failure_{static_cast<std::size_t>(-1)};
};

[[noreturn]] void FailOn(const std::string& app_dir, const PageFile& page) {
  // The reader of the program names the file and the reason.
  const std::string path = app_dir + "data\\" + page.page_path;
  base::ReadLines(path);
  throw base::IoError(base::W("Не удалось прочитать файл ") + base::DisplayPath(path));
}

}  // namespace

PhraseFilter::PhraseFilter(std::string_view lowered_phrase) : piece_(LongestPiece(lowered_phrase)) {
  const std::size_t n = piece_.size();
  std::size_t by_lowered[256];
  std::fill(std::begin(by_lowered), std::end(by_lowered), n);
  for (std::size_t i = 0; i + 1 < n; ++i) by_lowered[static_cast<unsigned char>(piece_[i])] = n - 1 - i;
  const Table& lower = LowerTable();
  for (std::size_t b = 0; b < 256; ++b) skip_[b] = by_lowered[lower[b]];
}

bool PhraseFilter::MayOccur(std::string_view bytes) const {
  const std::size_t n = piece_.size();
  if (n == 0) return true;
  if (bytes.size() < n) return false;
  const Table& lower = LowerTable();
  const auto* hay = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* needle = reinterpret_cast<const unsigned char*>(piece_.data());
  const unsigned char last = needle[n - 1];
  const std::size_t end = bytes.size() - n;
  std::size_t pos = 0;
  while (pos <= end) {
    const unsigned char c = hay[pos + n - 1];
    if (lower[c] == last) {
      std::size_t k = 0;
      while (k + 1 < n && lower[hay[pos + k]] == needle[k]) ++k;
      if (k + 1 == n) return true;
    }
    pos += skip_[c];
  }
  return false;
}

bool HasInnerBlock(std::string_view bytes) {
  return bytes.size() > 2 && bytes.find("<?", 1) != std::string_view::npos;
}

TSearch_res FindHits(const std::string& app_dir, const TPattern& phrases, const ScanOptions& options) {
  const std::vector<PageFile> pages = ListPages(app_dir);
  Scan scan(pages, phrases);
  unsigned threads = options.threads != 0 ? options.threads : base::UsableProcessors();
  threads = static_cast<unsigned>(
      std::min<std::size_t>(threads, (pages.size() + kPagesPerThread - 1) / kPagesPerThread));

  if (threads <= 1) {
    scan.Work();
  } else if (!options.while_waiting) {
    // The caller's thread is one of the workers.
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back([&scan] { scan.Work(); });
    scan.Work();
  } else {
    std::mutex mutex;
    std::condition_variable done;
    unsigned running = threads;
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        scan.Work();
        const std::lock_guard lock(mutex);
        --running;
        done.notify_one();
      });
    }
    // Once at the start as well, so that the caller's window shows what it
    // has been told (the busy cursor) before the scan is done.
    std::unique_lock lock(mutex);
    do {
      lock.unlock();
      options.while_waiting();
      lock.lock();
    } while (!done.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; }));
  }

  if (scan.first_failure() < pages.size()) FailOn(app_dir, pages[scan.first_failure()]);
  return scan.Hits();
}

}  // namespace tavrel::search
