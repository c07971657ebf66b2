#include "pages/prepare_page.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::pages {
namespace {

constexpr std::size_t kNone = std::string::npos;
// Split so that it is not read as a trigraph.
constexpr std::string_view kEmptyBlock =
    "<?"
    "?>";

// Once this much include text has been spliced in, the page is taken to
// include itself in a way the chain check below cannot see, and the rest of
// the body is left as it stands.
constexpr std::size_t kMaxIncludedBytes = 16u << 20;

long long At(std::string_view needle, std::string_view text) {
  return static_cast<long long>(base::Pos(needle, text));
}

// Page and include files: every line followed by one blank.
std::string PageText(std::string_view path) {
  std::string text;
  for (const std::string& line : base::ReadLines(path)) {
    text += line;
    text += ' ';
  }
  return text;
}

// Templates: the lines with nothing between them.
std::string TemplateText(std::string_view path) {
  std::string text;
  for (const std::string& line : base::ReadLines(path)) text += line;
  return text;
}

// h is the header, l the same lowered; the piece runs from the key to the
// header's first ";", so a key standing after that ";" gives no name.
std::string TemplateName(const std::string& h, const std::string& l, std::string_view key) {
  if (!base::Contains(l, key) || !base::Contains(l, ";")) return {};
  const long long from = At(key, l);
  const std::string piece = base::Trim(base::Copy(h, from, At(";", l) - from));
  return base::Copy(piece, At("=", piece) + 1, 99);
}

// The parentheses and the quote character inside each are skipped.
std::string IncludeName(std::string_view block) {
  const long long p = At("(", block);
  const long long q = At(")", block);
  return base::Trim(base::Copy(block, p + 2, q - p - 3));
}

// A page may name the same include many times; within one call the files do
// not change, so each is read once.
class IncludeTexts final {
 public:
  const std::string& Get(const std::string& path) {
    auto found = texts_.find(path);
    if (found == texts_.end()) {
      found = texts_.emplace(path, base::FileExists(path) ? PageText(path) : std::string()).first;
    }
    return found->second;
  }

 private:
  std::unordered_map<std::string, std::string> texts_;
};

// The part of the body not yet scanned, kept back to front so that putting an
// include's text in front of it costs the length of that text only.
class Unscanned final {
 public:
  explicit Unscanned(std::string_view text) { AppendReversed(rev_, text.data(), text.size()); }

  std::size_t size() const { return rev_.size(); }
  char operator[](std::size_t k) const { return rev_[rev_.size() - 1 - k]; }

  // Offsets of the first "<?" and the first "?>" (kNone where absent),
  // reading only as far as is needed to know both.
  std::pair<std::size_t, std::size_t> FindMarkers() const {
    std::size_t open = kNone;
    std::size_t close = kNone;
    const char* p = rev_.data() + rev_.size();
    for (std::size_t k = 0; k + 1 < rev_.size() && (open == kNone || close == kNone); ++k) {
      const char a = *(p - 1 - static_cast<std::ptrdiff_t>(k));
      const char b = *(p - 2 - static_cast<std::ptrdiff_t>(k));
      if (open == kNone && a == '<' && b == '?') open = k;
      if (close == kNone && a == '?' && b == '>') close = k;
    }
    return {open, close};
  }

  std::string Slice(std::size_t from, std::size_t to) const {
    std::string out;
    AppendReversed(out, rev_.data() + rev_.size() - to, to - from);
    return out;
  }

  void MoveFrontTo(std::size_t count, std::string& out) {
    AppendReversed(out, rev_.data() + rev_.size() - count, count);
    rev_.resize(rev_.size() - count);
  }

  // Replaces [at, at + count) by text; `at` is 0 or 1 here, so the bytes in
  // front are put back at once.
  void Replace(std::size_t at, std::size_t count, std::string_view text) {
    const std::string front(rev_.end() - static_cast<std::ptrdiff_t>(at), rev_.end());
    rev_.resize(rev_.size() - at - count);
    AppendReversed(rev_, text.data(), text.size());
    rev_ += front;
  }

  void PutFront(char c) { rev_.push_back(c); }

  std::string Forward() const {
    std::string out;
    AppendReversed(out, rev_.data(), rev_.size());
    return out;
  }

 private:
  static void AppendReversed(std::string& to, const char* from, std::size_t count) {
    const std::size_t old = to.size();
    to.resize(old + count);
    char* out = to.data() + old;
    for (std::size_t i = 0; i < count; ++i) out[i] = from[count - 1 - i];
  }

  std::string rev_;
};

// Text spliced in for one include, while the scan is still inside it.
struct Region {
  std::string path;
  std::size_t start;  // from the body's start: text before a block never changes
  std::size_t tail;   // from the region's end to the body's end: nor does text after it
  int before;         // the byte in front of the region, -1 at the body's start
};

// The include loop searches again from the body's start after each splice,
// but nothing in front of the first "<?" can change any more, so `out` keeps
// that text and the scan goes on from there; the one byte just in front of a
// block stays unscanned, as it may pair with the spliced text into a marker.
//
// Self-inclusion: the scan carries the chain of include regions it is inside.
// A block that lies wholly inside a region of the same file, with the same
// byte in front of it (or a text whose first byte cannot pair with that
// byte), would reproduce the same steps inside the new copy forever, so the
// loop stops there and leaves the rest of the body as it is. Blocks that
// start or end outside a region drop it from the chain; what that misses is
// ended by kMaxIncludedBytes.
std::string ExpandIncludes(std::string_view body, const std::string& f, IncludeTexts& includes) {
  std::string out;
  Unscanned rest(body);
  std::vector<Region> chain;
  std::unordered_map<std::string, int> in_chain;
  std::size_t included = 0;

  for (;;) {
    auto [d, e] = rest.FindMarkers();
    if (d == kNone || e == kNone) break;
    if (d == 0 && !out.empty()) {
      // Keep the byte in front of the block unscanned (see above).
      rest.PutFront(out.back());
      out.pop_back();
      d = 1;
      e += 1;
    }
    if (e < d + 2) {
      // "?>" comes before the first "<?", or they overlap as "<?>": the block
      // is then empty, it stays so for good, and each round replaces the
      // first empty block "<?" "?>" only. That is ReplaceAll; once none is
      // left the loop as written would run forever, and we stop there.
      out += base::ReplaceAll(rest.Forward(), kEmptyBlock, includes.Get(f + IncludeName("")));
      return out;
    }

    const std::string path = f + IncludeName(rest.Slice(d + 2, e));
    const std::string& text = includes.Get(path);

    const std::size_t total = out.size() + rest.size();
    const std::size_t block_start = out.size() + d;
    const std::size_t block_end = out.size() + e + 2;
    while (!chain.empty()) {
      const Region& r = chain.back();
      if (r.start <= block_start && block_end <= total - r.tail) break;
      if (--in_chain[r.path] == 0) in_chain.erase(r.path);
      chain.pop_back();
    }
    const int before = d > 0 ? static_cast<unsigned char>(rest[d - 1]) : -1;

    if (!text.empty()) {
      if (included + text.size() > kMaxIncludedBytes) break;
      if (in_chain.count(path) != 0) {
        const bool pairs_with_before = text[0] == '?' || text[0] == '>';
        for (const Region& r : chain) {
          if (r.path == path && (r.before == before || !pairs_with_before)) {
            out += rest.Forward();
            return out;
          }
        }
      }
      included += text.size();
    }

    const std::size_t held = d > 0 ? 1 : 0;
    rest.MoveFrontTo(d - held, out);
    rest.Replace(held, e + 2 - d, text);
    if (!text.empty()) {
      chain.push_back({path, block_start, total - block_end, before});
      ++in_chain[path];
    }
  }
  out += rest.Forward();
  return out;
}

// Every occurrence of `sought` (lower case; matched in `lower`, the text with
// A..Z lowered) becomes `replacement`, left to right. The replacement holds
// the sought text itself, so it is never searched again.
void ReplaceEach(std::string& text, std::string& lower, std::string_view sought,
                 std::string_view replacement) {
  std::size_t at = lower.find(sought);
  if (at == kNone) return;
  const std::string replacement_lower = base::LowerAscii(replacement);
  std::string out;
  std::string out_lower;
  out.reserve(text.size() + text.size() / 4);
  out_lower.reserve(out.capacity());
  std::size_t from = 0;
  do {
    out.append(text, from, at - from);
    out += replacement;
    out_lower.append(lower, from, at - from);
    out_lower += replacement_lower;
    from = at + sought.size();
    at = lower.find(sought, from);
  } while (at != kNone);
  out.append(text, from, kNone);
  out_lower.append(lower, from, kNone);
  text = std::move(out);
  lower = std::move(out_lower);
}

void RewriteLinks(std::string& body, const std::string& f) {
  struct Rule {
    std::string_view sought;
    bool file_scheme;
  };
  static constexpr Rule kRules[] = {
      {"href = \"", false}, {"href=\"", false}, {"src = \"", false}, {"src=\"", false},
      {"href = '", false},  {"href='", false},  {"src = '", true},   {"src='", true},
  };
  std::string lower = base::LowerAscii(body);
  for (const Rule& rule : kRules) {
    const std::string replacement =
        std::string(rule.sought) + (rule.file_scheme ? "file://" : "") + f + "data\\";
    ReplaceEach(body, lower, rule.sought, replacement);
  }
  ReplaceEach(body, lower, "data//", "data/");
  ReplaceEach(body, lower, "data\\\\", "data\\");
}

// A missing template is reported, and then the read is let fail: the error
// abandons the preparation before tmp.html is touched.
std::string ReadTemplate(const std::string& f, const std::string& name,
                         platform::MessageBoxes& boxes) {
  if (name.empty()) return {};
  const std::string path = f + "data\\patterns\\" + name;
  if (!base::FileExists(path)) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok, base::W("Файл шаблона не найден"));
  }
  return TemplateText(path);
}

}  // namespace

std::string PreparePage(std::string_view name, const std::string& app_dir,
                        platform::MessageBoxes& boxes) {
  std::string f = app_dir;
  for (char& c : f) {
    if (c == '\\') c = '/';
  }

  std::string path = base::IsAbsolute(name) ? std::string(name) : f + "data\\" + std::string(name);
  if (!base::FileExists(path)) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
               base::W("Файл \"") + base::DisplayPath(path) + base::W("\" не найден."));
    return {};
  }
  // The existence test above was made with the "?" part on purpose.
  if (const std::size_t query = path.find('?'); query != kNone) path.resize(query);

  const std::string text = PageText(path);
  std::string body;
  std::string top_name;
  std::string bottom_name;
  const long long h1 = At("<?", text);
  const long long h2 = At("?>", text);
  if (h1 == 0 || h2 == 0) {
    body = text;
  } else {
    std::string h = base::Trim(base::Copy(text, h1 + 2, h2 - h1 - 2));
    std::string l = base::LowerAscii(h);
    // A header further down stays in the body and goes as an include block.
    body = h1 == 1 ? text.substr(static_cast<std::size_t>(h2) + 1) : text;
    top_name = TemplateName(h, l, "template_top");
    if (const std::size_t semi = l.find(';'); semi != kNone) {
      h.erase(0, semi + 1);
      l.erase(0, semi + 1);
    }
    bottom_name = TemplateName(h, l, "template_bot");

    IncludeTexts includes;
    body = ExpandIncludes(body, f, includes);
  }

  const std::string top = ReadTemplate(f, top_name, boxes);
  const std::string bottom = ReadTemplate(f, bottom_name, boxes);

  RewriteLinks(body, f);

  std::string page;
  page.reserve(top.size() + body.size() + bottom.size() + 6);
  page += top;
  page += "\r\n";
  page += body;
  page += "\r\n";
  page += bottom;
  page += "\r\n";
  const std::string result = f + "data\\tmp.html";
  base::WriteFileAtomic(result, page);
  return result;
}

}  // namespace tavrel::pages
