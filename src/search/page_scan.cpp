#include "search/page_scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A page of the walk and what it gave.
struct Page {
  PageFile file;
  std::uint16_t hits = 0;
  std::string title;
};

// The walk hands pages over while the workers read the ones found already.
// Pages stand in chunks that never move, so a worker may read a published
// page while the walk adds more.
class PageQueue final {
 public:
  static constexpr std::size_t kChunk = 1024;

  // The walk's side.
  void Add(PageFile&& file) {
    if (count_ % kChunk == 0) chunks_[count_ / kChunk] = std::make_unique<Page[]>(kChunk);
    At(count_).file = std::move(file);
    ++count_;
    published_.store(count_, std::memory_order_release);
    if (count_ % kWakeEvery == 0) Wake();
  }
  void Finish() {
    walked_.store(true, std::memory_order_release);
    Wake();
  }

  // The workers' side: the page number to take next, or false when the walk
  // has ended and every page is taken.
  bool Take(std::size_t& i) {
    i = next_.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
      const unsigned epoch = epoch_.load(std::memory_order_acquire);
      if (i < published_.load(std::memory_order_acquire)) return true;
      if (walked_.load(std::memory_order_acquire)) return i < published_.load(std::memory_order_acquire);
      epoch_.wait(epoch, std::memory_order_acquire);
    }
  }

  Page& At(std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  // Once the walk has ended and the workers are done.
  std::size_t size() const { return count_; }

 private:
  static constexpr std::size_t kWakeEvery = 32;

  void Wake() {
    epoch_.fetch_add(1, std::memory_order_release);
    epoch_.notify_all();
  }

  std::array<std::unique_ptr<Page[]>, (kMaxIndexEntries + kChunk - 1) / kChunk> chunks_;
  std::size_t count_ = 0;
  std::atomic<std::size_t> published_{0};
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> walked_{false};
  std::atomic<unsigned> epoch_{0};
};

class Scan final {
 public:
  explicit Scan(const TPattern& phrases) {
    for (const std::string& phrase : phrases) {
      if (!phrase.empty()) filters_.emplace_back(phrase);
    }
  }

  PageQueue& queue() { return queue_; }

  void Work() {
    std::string bytes;
    std::string title;
    std::string text;
    std::size_t i = 0;
    while (queue_.Take(i)) {
      if (i > first_failure_.load(std::memory_order_relaxed)) break;
      Page& page = queue_.At(i);
      if (base::ReadNativeFile(page.file.native_path, bytes) != 0) {
        std::size_t seen = first_failure_.load();
        while (i < seen && !first_failure_.compare_exchange_weak(seen, i)) {
        }
        continue;
      }
      if (filters_.empty() || IsExcludedPage(page.file.page_path)) continue;
      // Most pages are settled from their bytes; the rest go the whole way.
      std::uint16_t hits = 0;
      bool whole_way = false;
      for (const PhraseFilter& f : filters_) {
        const PhraseFilter::Verdict v = f.Check(bytes);
        if (v == PhraseFilter::Verdict::Present) ++hits;
        if (v == PhraseFilter::Verdict::Unsure) whole_way = true;
      }
      if (whole_way) {
        TakeOutBlocks(CollapseBlanks(PageTextOf(bytes)), title, text);
        Lower(text);
        hits = 0;
        for (const PhraseFilter& f : filters_) {
          if (text.find(f.phrase()) != std::string::npos) ++hits;
        }
      } else if (hits != 0) {
        title = HeaderTitle(bytes);
      }
      if (hits != 0) {
        page.hits = hits;
        page.title = title;
      }
      // Storage of a long page is not kept for the next one.
      if (text.capacity() > kKeptCapacity) std::string().swap(text);
      if (bytes.capacity() > kKeptCapacity) std::string().swap(bytes);
    }
  }

  std::size_t first_failure() const { return first_failure_.load(); }

  TSearch_res Hits() {
    TSearch_res hits;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      Page& page = queue_.At(i);
      if (page.hits == 0) continue;
      hits.push_back({std::move(page.file.page_path), std::move(page.title), std::string(), page.hits});
    }
    return hits;
  }

 private:
  static constexpr std::size_t kKeptCapacity = 1 << 20;

  static void Lower(std::string& text) {
    const Table& lower = LowerTable();
    for (char& c : text) c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
  }

  PageQueue queue_;
  std::vector<PhraseFilter> filters_;
  std::atomic<std::size_t> first_failure_{static_cast<std::size_t>(-1)};
};

[[noreturn]] void FailOn(const std::string& app_dir, const PageFile& page) {
  // The reader of the program names the file and the reason.
  const std::string path = app_dir + "data\\" + page.page_path;
  base::ReadLines(path);
  throw base::IoError(base::IoStep::Read, path, EIO);
}

}  // namespace

PhraseFilter::PhraseFilter(std::string_view lowered_phrase)
    : phrase_(lowered_phrase), piece_(LongestPiece(lowered_phrase)) {
  one_piece_ = lowered_phrase.find_first_of(" \r\n") == std::string_view::npos;
  if (piece_.empty()) return;
  const Table& lower = LowerTable();
  // Two bytes at most lower to one: the letter and its capital.
  const auto variants = [&lower](unsigned char wanted, unsigned char(&out)[2]) {
    int found = 0;
    for (int b = 0; b < 256; ++b) {
      if (lower[static_cast<std::size_t>(b)] != wanted) continue;
      if (found == 2) return false;
      out[found++] = static_cast<unsigned char>(b);
    }
    if (found == 1) out[1] = out[0];
    return found > 0;
  };
  wide_ = variants(static_cast<unsigned char>(piece_.front()), first_) &&
          variants(static_cast<unsigned char>(piece_.back()), last_);
#if defined(__x86_64__)
  avx2_ = __builtin_cpu_supports("avx2");
#endif
}

bool PhraseFilter::PieceAt(const unsigned char* at) const {
  const Table& lower = LowerTable();
  for (std::size_t k = 0; k < piece_.size(); ++k) {
    if (lower[at[k]] != static_cast<unsigned char>(piece_[k])) return false;
  }
  return true;
}

// Position by position from i on.
void PhraseFilter::ScanScalar(std::string_view bytes, std::size_t i, std::size_t from, bool whole_file,
                              Seen& seen) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const std::size_t n = piece_.size();
  for (; i < size; ++i) {
    if (i >= 1 && p[i] == '<' && i + 1 < size && p[i + 1] == '?') {
      seen.inner_block = true;
      return;
    }
    if (!seen.piece && i >= from && i + n <= size && PieceAt(p + i)) {
      seen.piece = true;
      if (!whole_file) return;
    }
  }
}

#if defined(__x86_64__)
// The same rounds over 32 positions, where the processor has AVX2.
__attribute__((target("avx2"))) std::size_t PhraseFilter::ScanWide32(std::string_view bytes, std::size_t from,
                                                                     bool whole_file, Seen& seen) const {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = piece_.size();
  const std::size_t reach = 32 + std::max<std::size_t>(n - 1, 1);
  const __m256i f0 = _mm256_set1_epi8(static_cast<char>(first_[0]));
  const __m256i f1 = _mm256_set1_epi8(static_cast<char>(first_[1]));
  const __m256i l0 = _mm256_set1_epi8(static_cast<char>(last_[0]));
  const __m256i l1 = _mm256_set1_epi8(static_cast<char>(last_[1]));
  const __m256i open = _mm256_set1_epi8('<');
  const __m256i question = _mm256_set1_epi8('?');
  std::size_t i = 0;
  for (; i + reach <= bytes.size(); i += 32) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    unsigned blocks = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(here, open), _mm256_cmpeq_epi8(next, question))));
    if (i == 0) blocks &= ~1u;
    if (blocks != 0) {
      seen.inner_block = true;
      return bytes.size();
    }
    if (seen.piece) continue;
    const __m256i at_last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + n - 1));
    unsigned candidates = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(here, f0), _mm256_cmpeq_epi8(here, f1)),
                         _mm256_or_si256(_mm256_cmpeq_epi8(at_last, l0), _mm256_cmpeq_epi8(at_last, l1)))));
    if (i < from) candidates &= from - i >= 32 ? 0u : ~0u << (from - i);
    while (candidates != 0) {
      if (PieceAt(p + i + static_cast<std::size_t>(__builtin_ctz(candidates)))) {
        seen.piece = true;
        if (!whole_file) return bytes.size();
        break;
      }
      candidates &= candidates - 1;
    }
  }
  return i;
}
#endif

PhraseFilter::Seen PhraseFilter::Scan(std::string_view bytes, std::size_t from, bool whole_file) const {
  Seen seen;
  std::size_t i = 0;
#if defined(__x86_64__)
  if (wide_ && avx2_) {
    i = ScanWide32(bytes, from, whole_file, seen);
    if (i >= bytes.size()) return seen;
  }
#endif
#if defined(__SSE2__)
  if (wide_) {
    // Each round looks at the 16 positions from i: "<?", and the piece's
    // first and last byte in place.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = piece_.size();
    const std::size_t reach = 16 + std::max<std::size_t>(n - 1, 1);
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(first_[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(first_[1]));
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(last_[0]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(last_[1]));
    const __m128i open = _mm_set1_epi8('<');
    const __m128i question = _mm_set1_epi8('?');
    for (; i + reach <= bytes.size(); i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      unsigned blocks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, open), _mm_cmpeq_epi8(next, question))));
      if (i == 0) blocks &= ~1u;  // the header at the very start joins nothing
      if (blocks != 0) {
        seen.inner_block = true;
        return seen;
      }
      if (seen.piece) continue;
      const __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + n - 1));
      unsigned candidates = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(here, f0), _mm_cmpeq_epi8(here, f1)),
                        _mm_or_si128(_mm_cmpeq_epi8(at_last, l0), _mm_cmpeq_epi8(at_last, l1)))));
      if (i < from) candidates &= from - i >= 16 ? 0u : ~0u << (from - i);
      while (candidates != 0) {
        if (PieceAt(p + i + static_cast<std::size_t>(__builtin_ctz(candidates)))) {
          seen.piece = true;
          if (!whole_file) return seen;
          break;
        }
        candidates &= candidates - 1;
      }
    }
  }
#endif
  ScanScalar(bytes, i, from, whole_file, seen);
  return seen;
}

PhraseFilter::Verdict PhraseFilter::Check(std::string_view bytes) const {
  if (piece_.empty()) return Verdict::Unsure;
  if (!one_piece_) {
    const Seen seen = Scan(bytes, 0, false);
    return seen.inner_block || seen.piece ? Verdict::Unsure : Verdict::Absent;
  }
  // Present needs the whole file free of inner blocks: an occurrence may lie
  // inside a block further on.
  const Seen seen = Scan(bytes, HeaderEnd(bytes), true);
  if (seen.inner_block) return Verdict::Unsure;
  return seen.piece ? Verdict::Present : Verdict::Absent;
}

bool HasInnerBlock(std::string_view bytes) {
  return bytes.size() > 2 && bytes.find("<?", 1) != std::string_view::npos;
}

std::size_t HeaderEnd(std::string_view bytes) {
  if (bytes.substr(0, 2) != "<?") return 0;
  const std::size_t close = bytes.find("?>");
  return close == std::string_view::npos ? 0 : close + 2;
}

std::string HeaderTitle(std::string_view bytes) {
  const std::size_t end = HeaderEnd(bytes);
  std::string title;
  if (end == 0) return title;
  // The header alone as the page text has it; it ends in "?>", so its last
  // line gets no blank and its blank runs are whole.
  std::string header = PageTextOf(bytes.substr(0, end));
  header.pop_back();
  BlockTitle(CollapseBlanks(header), title);
  return title;
}

TSearch_res FindHits(const std::string& app_dir, const TPattern& phrases, const ScanOptions& options) {
  Scan scan(phrases);
  const unsigned threads = options.threads != 0 ? options.threads : base::UsableProcessors();
  // The workers end once the walk has ended, however it ends.
  const auto walk = [&] {
    try {
      WalkPages(app_dir, [&scan](PageFile&& page) { scan.queue().Add(std::move(page)); });
    } catch (...) {
      scan.queue().Finish();
      throw;
    }
    scan.queue().Finish();
  };
  // Once at the start, so that the caller's window shows what it has been
  // told (the busy cursor) before the pages are read.
  if (options.while_waiting) options.while_waiting();

  if (threads <= 1) {
    walk();
    scan.Work();
  } else if (!options.while_waiting) {
    // The caller's thread walks, then reads pages with the others.
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back([&scan] { scan.Work(); });
    walk();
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
    walk();
    std::unique_lock lock(mutex);
    while (!done.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; })) {
      lock.unlock();
      options.while_waiting();
      lock.lock();
    }
  }

  if (scan.first_failure() < scan.queue().size()) FailOn(app_dir, scan.queue().At(scan.first_failure()).file);
  return scan.Hits();
}

}  // namespace tavrel::search
