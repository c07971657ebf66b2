#include "authoring/page_import.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "base/cp1251.h"

namespace tavrel::authoring {
namespace {

constexpr std::string_view kNames[kChangeKinds] = {
    "characters as references",
    "charset declarations",
    "XML prologs dropped",
    "headers added",
    "line ends kept",
    "script comments closed",
    "fragment links named",
    "relative links counted from data",
    "script line ends given a \";\"",
};

char LowerAscii(char c) { return base::LowerAscii(c); }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size() || at > text.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (LowerAscii(text[at + k]) != word[k]) return false;
  }
  return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from) {
  for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
    if (StartsWithNoCase(text, at, word)) return at;
  }
  return std::string_view::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Unicode code point to its Windows-1251 byte; 0 where the code page has none.
class CodePage {
 public:
  CodePage() {
    for (int b = 0x80; b <= 0xFF; ++b) {
      if (b == 0x98) continue;
      const std::string utf8 = base::ToUtf8(std::string(1, static_cast<char>(b)));
      const char32_t cp = Decode(utf8, 0).first;
      if (cp >= 0x80 && cp < 0x10000) table_[cp] = static_cast<char>(b);
    }
  }
  char Byte(char32_t cp) const {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0x10000) return 0;
    return table_[cp];
  }
  // The code point at i and its length in bytes; length 0 for invalid UTF-8.
  static std::pair<char32_t, std::size_t> Decode(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (b < 0x80) return {b, 1};
    if ((b & 0xE0) == 0xC0)
      len = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
      len = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
      len = 4, cp = b & 0x07;
    else
      return {0, 0};
    if (i + len > s.size()) return {0, 0};
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return {0, 0};
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
  }

 private:
  char table_[0x10000] = {};
};

const CodePage& Table() {
  static const CodePage table;
  return table;
}

std::string Hex(std::uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int k = 28; k >= 0; k -= 4) {
    if (value >> k || k < digits * 4) out += kDigits[(value >> k) & 0xF];
  }
  return out;
}

// What a character outside the code page becomes where it stands.
enum class Escape {
  Reference,  // HTML text and attributes: &#N;
  Script,     // inside a script's string or regular expression: \uXXXX
  Style,      // a style sheet: \XXXX followed by a blank
  None,       // nothing can stand for it: an error
};

class Importer {
 public:
  Importer(std::string_view src, std::string_view page_path, Role role)
      : src_(src), page_path_(page_path), role_(role) {}

  ImportedPage Run() {
    std::size_t i = 0;
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    std::size_t lead = i;
    while (lead < src_.size() && IsSpace(src_[lead])) ++lead;
    if (StartsWithNoCase(src_, lead, "<?xml") && (lead + 5 == src_.size() || IsSpace(src_[lead + 5]))) {
      const std::size_t end = src_.find("?>", lead);
      if (end != std::string_view::npos) {
        i = end + 2;
        while (i < src_.size() && IsSpace(src_[i])) ++i;
        Count(Change::Prolog);
      }
    }
    has_header_ = src_.compare(i, 2, "<?") == 0;
    const std::size_t slash = page_path_.rfind('/');
    if (slash != std::string_view::npos) folder_ = std::string(page_path_.substr(0, slash + 1));
    if (role_ == Role::Page && !has_header_) AddHeader(i);
    Scan(i);
    return std::move(result_);
  }

  ImportedPage RunText(TextKind kind) {
    const std::size_t from = src_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const Escape escape = kind == TextKind::StyleSheet   ? Escape::Style
                          : kind == TextKind::HtmlPieces ? Escape::Reference
                                                         : Escape::None;
    Put(from, src_.size(), escape, "in a plain text file");
    return std::move(result_);
  }

 private:
  void Count(Change change, std::size_t n = 1) { result_.changes[static_cast<std::size_t>(change)] += n; }

  // Asked in text order, so each question goes on from the last: a page
  // with many notes costs one pass.
  std::pair<std::size_t, std::size_t> LineAndColumn(std::size_t at) const {
    if (at < counted_at_) counted_at_ = 0, counted_line_ = 1, counted_column_ = 1;
    std::size_t line = counted_line_, column = counted_column_;
    std::size_t k = counted_at_ == 0 && src_.starts_with("\xEF\xBB\xBF") ? 3 : counted_at_;
    for (; k < at && k < src_.size(); ++k) {
      const char c = src_[k];
      if (c == '\n' || (c == '\r' && (k + 1 >= src_.size() || src_[k + 1] != '\n'))) {
        ++line;
        column = 1;
      } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column;
      }
    }
    counted_at_ = k;
    counted_line_ = line;
    counted_column_ = column;
    return {line, column};
  }

  [[noreturn]] void Fail(std::size_t at, const std::string& text) const {
    const auto [line, column] = LineAndColumn(at);
    throw ImportError(line, column, text);
  }

  // Appends piece, which stands at src_ offset `at` (for errors), in
  // Windows-1251.
  void Put(std::string_view piece, std::size_t at, Escape escape, std::string_view where = {}) {
    for (std::size_t k = 0; k < piece.size();) {
      const char c = piece[k];
      if (static_cast<unsigned char>(c) < 0x80) {
        out() += c;
        ++k;
        continue;
      }
      const auto [cp, len] = CodePage::Decode(piece, k);
      if (len == 0) {
        Fail(at + k, "invalid UTF-8 (byte 0x" + Hex(static_cast<unsigned char>(c), 2) + ")");
      }
      if (const char b = Table().Byte(cp); b != 0) {
        out() += b;
      } else {
        switch (escape) {
          case Escape::Reference:
            out() += "&#" + std::to_string(cp) + ";";
            break;
          case Escape::Style:
            out() += "\\" + Hex(cp, 1) + " ";
            break;
          case Escape::Script:
            if (cp >= 0x10000) {
              const char32_t v = cp - 0x10000;
              out() += "\\u" + Hex(0xD800 + (v >> 10), 4) + "\\u" + Hex(0xDC00 + (v & 0x3FF), 4);
            } else {
              out() += "\\u" + Hex(cp, 4);
            }
            break;
          case Escape::None:
            Fail(at + k, "character U+" + Hex(cp, 4) + " has no Windows-1251 code, and no reference can stand " +
                             std::string(where));
        }
        Count(Change::Reference);
      }
      k += len;
    }
  }
  void Put(std::size_t from, std::size_t to, Escape escape, std::string_view where = {}) {
    Put(src_.substr(from, to - from), from, escape, where);
  }
  std::string& out() { return result_.bytes; }

  std::string_view LineEnd() const { return src_.find("\r\n") != std::string_view::npos ? "\r\n" : "\n"; }

  void AddHeader(std::size_t from) {
    const std::size_t open = FindNoCase(src_, "<title", from);
    const bool html = open != std::string_view::npos || FindNoCase(src_, "<html", from) != std::string_view::npos;
    if (!html) return;
    std::string title;
    std::size_t title_at = from;
    if (open != std::string_view::npos) {
      const std::size_t start = src_.find('>', open);
      const std::size_t close = start == std::string_view::npos ? start : FindNoCase(src_, "</title", start);
      if (close != std::string_view::npos) {
        title_at = start + 1;
        title = TitleText(src_.substr(start + 1, close - start - 1));
      }
    }
    const std::string_view nl = LineEnd();
    out() += "<? template_top=; template_bot=;";
    out() += nl;
    out() += "TITLE=";
    Put(title, title_at, Escape::Reference);
    out() += ";";
    out() += nl;
    out() += "?>";
    out() += nl;
    Count(Change::Header);
  }

  // The <title> as a TITLE value: one line, and no ";", which would end it
  // (the favourites and the search read up to the first one). References
  // are written without theirs, as HTML still reads them; named ones of
  // the code page become the character.
  static std::string TitleText(std::string_view raw) {
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
        {"mdash", 0x2014},  {"ndash", 0x2013},  {"laquo", 0x00AB},  {"raquo", 0x00BB}, {"nbsp", 0x00A0},
        {"hellip", 0x2026}, {"copy", 0x00A9},   {"reg", 0x00AE},    {"trade", 0x2122}, {"bdquo", 0x201E},
        {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"sect", 0x00A7},
        {"deg", 0x00B0},    {"plusmn", 0x00B1}, {"middot", 0x00B7}, {"bull", 0x2022},  {"euro", 0x20AC},
        {"numero", 0x2116},
    };
    std::string words;  // blanks folded, UTF-8
    bool blank = false;
    for (char c : raw) {
      if (IsSpace(c)) {
        blank = !words.empty();
        continue;
      }
      if (blank) words += ' ';
      blank = false;
      words += c;
    }
    std::string title;
    const auto reference = [&](char32_t cp, std::size_t next) {
      title += "&#" + std::to_string(cp);
      // A digit after it would be read as part of the number.
      if (next < words.size() && IsDigit(words[next])) title += ' ';
    };
    for (std::size_t k = 0; k < words.size();) {
      const char c = words[k];
      if (c == ';') {
        reference(';', ++k);
      } else if (c == '?' && k + 1 < words.size() && words[k + 1] == '>') {
        reference('?', ++k);
      } else if (c == '&') {
        const std::size_t semi = words.find(';', k);
        const std::string_view name = semi == std::string::npos || semi - k > 12
                                          ? std::string_view()
                                          : std::string_view(words).substr(k + 1, semi - k - 1);
        std::optional<char32_t> cp;
        if (name.size() > 1 && name[0] == '#') {
          const bool hex = name[1] == 'x' || name[1] == 'X';
          try {
            cp = static_cast<char32_t>(std::stoul(std::string(name.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10));
          } catch (const std::exception&) {
          }
        } else {
          for (const auto& [entity, code] : kNamed) {
            if (name == entity) cp = code;
          }
        }
        if (cp && *cp > 0 && *cp <= 0x10FFFF) {
          if (Table().Byte(*cp) != 0 && *cp != ';' && *cp != '&' && *cp != '<') {
            title += Utf8(*cp);
          } else {
            reference(*cp, semi + 1);
          }
          k = semi + 1;
        } else if (!name.empty()) {
          // &amp;, &lt; and the like are read without their ";" too.
          title += "&" + std::string(name);
          k = semi + 1;
        } else {
          title += c;
          ++k;
        }
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        const auto [cp, len] = CodePage::Decode(words, k);
        if (len == 0) {
          title += c;  // reported where the <title> itself is written
          ++k;
        } else {
          if (Table().Byte(cp) != 0)
            title.append(words, k, len);
          else
            reference(cp, k + len);
          k += len;
        }
      } else {
        title += c;
        ++k;
      }
    }
    return title;
  }

  static std::string Utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
  }

  // Text between tags. Inside <pre> and <textarea> a line end would become
  // a blank once the program joins the lines.
  void PutText(std::size_t from, std::size_t to, bool keep_lines) {
    if (!keep_lines) {
      Put(from, to, Escape::Reference);
      return;
    }
    std::size_t run = from;
    for (std::size_t k = from; k < to; ++k) {
      if (src_[k] != '\n' && src_[k] != '\r') continue;
      Put(run, k, Escape::Reference);
      if (src_[k] == '\r' && k + 1 < to && src_[k + 1] == '\n') ++k;
      out() += "&#10;";
      Count(Change::LineEnd);
      run = k + 1;
    }
    Put(run, to, Escape::Reference);
  }

  // A line end right after <pre> or <textarea> is no part of the content.
  std::size_t SkipFirstLineEnd(std::size_t at) const {
    if (src_.compare(at, 2, "\r\n") == 0) return at + 2;
    if (at < src_.size() && (src_[at] == '\n' || src_[at] == '\r')) return at + 1;
    return at;
  }

  struct Attribute {
    std::string name;  // lower case
    std::size_t begin = 0, end = 0;
    std::size_t value_begin = 0, value_end = 0;
    bool has_value = false;
  };
  struct Tag {
    std::string name;  // lower case, "/" in front for an end tag
    std::size_t end = 0;
    bool self_closing = false;
    std::vector<Attribute> attributes;
    const Attribute* Find(std::string_view n) const {
      for (const Attribute& a : attributes) {
        if (a.name == n) return &a;
      }
      return nullptr;
    }
  };

  std::optional<Tag> ParseTag(std::size_t at) const {
    Tag tag;
    std::size_t k = at + 1;
    if (k < src_.size() && src_[k] == '/') {
      tag.name = "/";
      ++k;
    }
    if (k >= src_.size() || !IsAlpha(src_[k])) return std::nullopt;
    while (k < src_.size() && (IsAlpha(src_[k]) || IsDigit(src_[k]) || src_[k] == '-' || src_[k] == ':')) {
      tag.name += LowerAscii(src_[k++]);
    }
    while (true) {
      while (k < src_.size() && IsSpace(src_[k])) ++k;
      if (k >= src_.size()) return std::nullopt;
      if (src_[k] == '>') break;
      if (src_[k] == '/') {
        if (k + 1 < src_.size() && src_[k + 1] == '>') {
          tag.self_closing = true;
          ++k;
          break;
        }
        ++k;
        continue;
      }
      Attribute a;
      a.begin = k;
      while (k < src_.size() && !IsSpace(src_[k]) && src_[k] != '=' && src_[k] != '>' && src_[k] != '/') {
        a.name += LowerAscii(src_[k++]);
      }
      if (a.name.empty()) ++k;  // a stray "=" or quote
      std::size_t after = k;
      while (after < src_.size() && IsSpace(src_[after])) ++after;
      if (after < src_.size() && src_[after] == '=') {
        k = after + 1;
        while (k < src_.size() && IsSpace(src_[k])) ++k;
        if (k >= src_.size()) return std::nullopt;
        a.has_value = true;
        if (src_[k] == '"' || src_[k] == '\'') {
          const std::size_t close = src_.find(src_[k], k + 1);
          if (close == std::string_view::npos) return std::nullopt;
          a.value_begin = k + 1;
          a.value_end = close;
          k = close + 1;
        } else {
          a.value_begin = k;
          while (k < src_.size() && !IsSpace(src_[k]) && src_[k] != '>') ++k;
          a.value_end = k;
        }
      }
      a.end = k;
      if (!a.name.empty()) tag.attributes.push_back(std::move(a));
    }
    tag.end = k + 1;
    return tag;
  }

  static bool IsRelative(std::string_view v) {
    if (v.empty() || v[0] == '/' || v[0] == '\\' || v[0] == '#' || v[0] == '?') return false;
    for (char c : v) {
      if (c == ':') return false;  // a scheme, or a drive
      if (c == '/' || c == '\\' || c == '?' || c == '#') break;
    }
    return true;
  }

  // A link of a page in a sub-folder, counted from data\ as the program
  // reads it; nothing when it leads out of data\.
  std::optional<std::string> FromData(std::string_view v) const {
    const std::size_t cut = v.find_first_of("?#");
    const std::string_view path = v.substr(0, cut);
    const std::string_view rest = cut == std::string_view::npos ? std::string_view() : v.substr(cut);
    std::vector<std::string> parts;
    const auto push = [&](std::string_view part) -> bool {
      if (part.empty() || part == ".") return true;
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
        return true;
      }
      parts.emplace_back(part);
      return true;
    };
    const auto split = [&](std::string_view s) -> bool {
      std::size_t from = 0;
      for (std::size_t k = 0; k <= s.size(); ++k) {
        if (k == s.size() || s[k] == '/' || s[k] == '\\') {
          if (!push(s.substr(from, k - from))) return false;
          from = k + 1;
        }
      }
      return true;
    };
    if (!split(folder_) || !split(path)) return std::nullopt;
    std::string joined;
    for (const std::string& p : parts) joined += (joined.empty() ? "" : "/") + p;
    if (path.ends_with('/') && !joined.empty()) joined += '/';
    return joined + std::string(rest);
  }

  // Whether relative addresses of the page are counted from data\ again:
  // a page from elsewhere, in a sub-folder.
  bool Recounts() const { return role_ == Role::Page && !has_header_ && !folder_.empty(); }

  // url() of inline style, which the browser resolves against the prepared
  // page in data\, not against the page's own folder.
  std::string RecountUrls(std::string_view css, std::size_t at) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t u = FindNoCase(css, "url(", 0); u != std::string_view::npos;
         u = FindNoCase(css, "url(", u + 4)) {
      std::size_t b = u + 4;
      while (b < css.size() && IsSpace(css[b])) ++b;
      // In a style attribute a quote may be written &quot;.
      std::string_view quote;
      if (b < css.size() && (css[b] == '"' || css[b] == '\''))
        quote = css.substr(b, 1);
      else if (StartsWithNoCase(css, b, "&quot;"))
        quote = css.substr(b, 6);
      b += quote.size();
      std::size_t e = b;
      if (!quote.empty()) {
        e = css.find(quote, b);
        if (e == std::string_view::npos) continue;
      } else {
        while (e < css.size() && css[e] != ')' && !IsSpace(css[e])) ++e;
      }
      const std::string_view v = css.substr(b, e - b);
      if (!IsRelative(v)) continue;
      if (auto link = FromData(v)) {
        out.append(css.substr(from, b - from));
        out += *link;
        from = e;
        Count(Change::RelativeLink);
      } else {
        result_.notes.push_back(
            {LineAndColumn(at + b).first, "url '" + std::string(v) + "' leads out of data: left as written"});
      }
    }
    out.append(css.substr(from));
    return out;
  }

  std::optional<std::string> Charset(std::string_view value) const {
    if (value.size() == 12 && StartsWithNoCase(value, 0, "windows-1251")) return std::nullopt;
    return std::string("windows-1251");
  }

  std::optional<std::string> ContentCharset(std::string_view value) const {
    const std::size_t at = FindNoCase(value, "charset=", 0);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t from = at + 8;
    std::size_t to = from;
    while (to < value.size() && value[to] != ';' && !IsSpace(value[to]) && value[to] != '"' && value[to] != '\'')
      ++to;
    if (!Charset(value.substr(from, to - from))) return std::nullopt;
    return std::string(value.substr(0, from)) + "windows-1251" + std::string(value.substr(to));
  }

  void PutTag(std::size_t at, const Tag& tag) {
    struct Rewrite {
      const Attribute* attribute;
      std::string value;
    };
    std::vector<Rewrite> rewrites;
    for (const Attribute& a : tag.attributes) {
      if (!a.has_value) continue;
      const std::string_view v = src_.substr(a.value_begin, a.value_end - a.value_begin);
      if (tag.name == "meta" && a.name == "charset") {
        if (auto c = Charset(v)) rewrites.push_back({&a, *c}), Count(Change::Charset);
      } else if (tag.name == "meta" && a.name == "content") {
        if (auto c = ContentCharset(v)) rewrites.push_back({&a, *c}), Count(Change::Charset);
      } else if ((a.name == "href" || a.name == "src") && role_ == Role::Page) {
        if (v.starts_with('#')) {
          rewrites.push_back({&a, std::string(page_path_) + std::string(v)});
          Count(Change::Fragment);
        } else if (Recounts() && IsRelative(v)) {
          if (auto link = FromData(v)) {
            rewrites.push_back({&a, *link});
            Count(Change::RelativeLink);
          } else {
            result_.notes.push_back({LineAndColumn(a.value_begin).first,
                                     "link '" + std::string(v) + "' leads out of data: left as written"});
          }
        } else if (!IsQuoted(a)) {
          // The program rewrites quoted links only; without quotes the
          // link would resolve against data\tmp.html.
          rewrites.push_back({&a, std::string(v)});
        }
      } else if (a.name == "style" && Recounts() && FindNoCase(v, "url(", 0) != std::string_view::npos) {
        std::string css = RecountUrls(v, a.value_begin);
        if (css != v) rewrites.push_back({&a, std::move(css)});
      }
    }
    std::size_t from = at;
    for (const Rewrite& r : rewrites) {
      Put(from, r.attribute->begin, Escape::Reference);
      Put(src_.substr(r.attribute->begin, r.attribute->name.size()), r.attribute->begin, Escape::Reference);
      const char quote = r.value.find('"') == std::string::npos ? '"' : '\'';
      out() += '=';
      out() += quote;
      Put(r.value, r.attribute->value_begin, Escape::Reference);
      out() += quote;
      from = r.attribute->end;
    }
    Put(from, tag.end, Escape::Reference);
  }

  bool IsQuoted(const Attribute& a) const {
    return a.value_begin != 0 && (src_[a.value_begin - 1] == '"' || src_[a.value_begin - 1] == '\'');
  }

  static bool IsScriptType(const Tag& tag, std::string_view src) {
    const Attribute* type = tag.Find("type");
    if (type == nullptr || !type->has_value) return true;
    std::string t;
    for (char c : src.substr(type->value_begin, type->value_end - type->value_begin)) t += LowerAscii(c);
    return t.empty() || t.find("javascript") != std::string::npos || t.find("ecmascript") != std::string::npos ||
           t == "module";
  }

  // An inline script, written so that joining its lines with blanks keeps
  // its meaning: a "//" comment would swallow the rest of the script.
  void PutScript(std::size_t from, std::size_t to) {
    constexpr std::string_view kCode = "in script code";
    std::size_t code = from;
    char prev = 0;  // the last character of code that is not a blank
    Last last = Last::Other;
    std::string_view word;     // the last word of code
    std::vector<bool> parens;  // for each open "(": whether it follows if, for, while...
    const auto flush = [&](std::size_t k) {
      Put(code, k, Escape::None, kCode);
      code = k;
    };
    std::size_t k = from;
    while (k < to) {
      const char c = src_[k];
      const char next = k + 1 < to ? src_[k + 1] : 0;
      if (c == '/' && next == '/') {
        flush(k);
        std::size_t end = k + 2;
        while (end < to && src_[end] != '\n' && src_[end] != '\r') ++end;
        std::string text(src_.substr(k + 2, end - k - 2));
        for (std::size_t s = text.find("*/"); s != std::string::npos; s = text.find("*/", s))
          text.replace(s, 2, "* /");
        out() += "/*";
        Put(text, k + 2, Escape::Reference);
        out() += " */";
        Count(Change::ScriptComment);
        k = code = end;
      } else if (c == '/' && next == '*') {
        flush(k);
        std::size_t end = src_.find("*/", k + 2);
        end = end == std::string_view::npos || end + 2 > to ? to : end + 2;
        Put(k, end, Escape::Reference);
        k = code = end;
      } else if (c == '"' || c == '\'' || c == '`' ||
                 (c == '/' && !(IsAlpha(prev) || IsDigit(prev) || prev == '_' || prev == '$' || prev == ')' ||
                                prev == ']' || prev == '}' || prev == '"' || prev == '\'' || prev == '`'))) {
        flush(k);
        std::size_t end = k + 1;
        bool in_class = false;
        std::size_t run = k;
        while (end < to) {
          const char d = src_[end];
          if (d == '\\') {
            end += 2;
            continue;
          }
          if (c == '/' && d == '[') in_class = true;
          if (c == '/' && d == ']') in_class = false;
          if (d == c && !in_class) {
            ++end;
            break;
          }
          if (d == '\n' || d == '\r') {
            if (c != '`') break;
            // A template literal's line end, kept as the escape it stands for.
            Put(run, end, Escape::Script);
            if (d == '\r' && end + 1 < to && src_[end + 1] == '\n') ++end;
            out() += "\\n";
            Count(Change::LineEnd);
            run = end + 1;
          }
          ++end;
        }
        if (end > to) end = to;
        Put(run, end, Escape::Script);
        k = code = end;
        prev = c == '/' ? 'a' : c;
        last = Last::Value;
      } else if (c == '\n' || c == '\r') {
        // The line end may have ended a statement; joined to the next line
        // by a blank it would not.
        if (EndsStatement(last, word) && StartsStatement(k, to, last)) {
          flush(k);
          out() += ';';
          Count(Change::ScriptSemicolon);
        }
        last = Last::Other;
        k += c == '\r' && next == '\n' ? 2 : 1;
      } else if (IsWordChar(c) && !IsDigit(c)) {
        std::size_t end = k;
        while (end < to && IsWordChar(src_[end])) ++end;
        word = src_.substr(k, end - k);
        last = Last::Word;
        prev = 'a';
        k = end;
      } else if (IsDigit(c)) {
        while (k < to && (IsWordChar(src_[k]) || src_[k] == '.')) ++k;
        last = Last::Value;
        prev = '0';
      } else if ((c == '+' || c == '-') && next == c) {
        last = Last::Step;
        prev = c;
        k += 2;
      } else {
        if (c == '(') {
          static constexpr std::string_view kControl[] = {"if", "for", "while", "with", "switch", "catch"};
          const bool control = last == Last::Word &&
                               std::find(std::begin(kControl), std::end(kControl), word) != std::end(kControl);
          parens.push_back(control);
        }
        if (c == ')') {
          const bool control = !parens.empty() && parens.back();
          if (!parens.empty()) parens.pop_back();
          last = control ? Last::ControlParen : Last::Close;
        } else if (c == ']') {
          last = Last::Close;
        } else if (c == '}') {
          last = Last::Brace;
        } else if (!IsSpace(c)) {
          last = Last::Other;
        }
        if (!IsSpace(c)) prev = c;
        ++k;
      }
    }
    flush(to);
  }

  // What ended the code so far on a line, for the line-end rule.
  enum class Last { Other, Word, Value, Close, ControlParen, Brace, Step };

  static bool IsWordChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
  }

  // Whether a line end after this would end the statement (the cases of
  // automatic semicolon insertion that a blank does not repeat).
  static bool EndsStatement(Last last, std::string_view word) {
    static constexpr std::string_view kOpen[] = {
        "else",  "do",    "var",   "let",    "const",   "typeof",     "new",   "delete",
        "void",  "in",    "of",    "case",   "default", "function",   "class", "extends",
        "yield", "await", "async", "export", "import",  "instanceof", "try",   "finally"};
    switch (last) {
      case Last::Word:
        return std::find(std::begin(kOpen), std::end(kOpen), word) == std::end(kOpen);
      case Last::Value:
      case Last::Close:
      case Last::Brace:
      case Last::Step:
        return true;
      default:
        return false;
    }
  }

  // Whether the next line starts a statement of its own rather than going
  // on with this one.
  bool StartsStatement(std::size_t at, std::size_t to, Last last) const {
    std::size_t j = at;
    while (j < to && IsSpace(src_[j])) ++j;
    if (j >= to) return false;
    const char n = src_[j];
    if (IsWordChar(n) && !IsDigit(n)) {
      std::size_t e = j;
      while (e < to && IsWordChar(src_[e])) ++e;
      const std::string_view w = src_.substr(j, e - j);
      static constexpr std::string_view kGoOn[] = {"in", "instanceof", "of"};
      if (std::find(std::begin(kGoOn), std::end(kGoOn), w) != std::end(kGoOn)) return false;
      // After a block these go on with its statement; after anything else
      // "else" needs the ";" before it as much as any other word.
      static constexpr std::string_view kAfterBlock[] = {"else", "catch", "finally", "while"};
      return !(last == Last::Brace &&
               std::find(std::begin(kAfterBlock), std::end(kAfterBlock), w) != std::end(kAfterBlock));
    }
    if (IsDigit(n) || n == '"' || n == '\'' || n == '`') return true;
    return j + 1 < to && (n == '+' || n == '-') && src_[j + 1] == n;
  }

  void Scan(std::size_t i) {
    const std::size_t n = src_.size();
    std::size_t text = i;
    int pre = 0;
    const auto flush = [&](std::size_t k) {
      PutText(text, k, pre > 0);
      text = k;
    };
    while (i < n) {
      if (src_[i] != '<') {
        ++i;
        continue;
      }
      std::size_t end = std::string_view::npos;
      if (src_.compare(i, 4, "<!--") == 0) {
        end = src_.find("-->", i + 4);
        end = end == std::string_view::npos ? n : end + 3;
      } else if (src_.compare(i, 2, "<?") == 0) {
        end = src_.find("?>", i + 2);
        end = end == std::string_view::npos ? n : end + 2;
      } else if (src_.compare(i, 2, "<!") == 0) {
        end = src_.find('>', i);
        end = end == std::string_view::npos ? n : end + 1;
      }
      if (end != std::string_view::npos) {
        flush(i);
        Put(i, end, Escape::Reference);
        i = text = end;
        continue;
      }
      const auto tag = ParseTag(i);
      if (!tag) {
        ++i;
        continue;
      }
      flush(i);
      PutTag(i, *tag);
      i = text = tag->end;
      if (tag->self_closing) continue;
      if (tag->name == "pre") {
        ++pre;
        i = text = SkipFirstLineEnd(i);
      } else if (tag->name == "/pre") {
        if (pre > 0) --pre;
      } else if (tag->name == "script" || tag->name == "style" || tag->name == "textarea") {
        std::size_t close = FindNoCase(src_, "</" + tag->name, i);
        if (close == std::string_view::npos) close = n;
        if (tag->name == "script") {
          if (IsScriptType(*tag, src_))
            PutScript(i, close);
          else
            Put(i, close, Escape::None, "in a script that is not JavaScript");
        } else if (tag->name == "style") {
          if (Recounts())
            Put(RecountUrls(src_.substr(i, close - i), i), i, Escape::Style);
          else
            Put(i, close, Escape::Style);
        } else {
          PutText(SkipFirstLineEnd(i), close, true);
        }
        i = text = close;
      }
    }
    flush(n);
  }

  std::string_view src_;
  mutable std::size_t counted_at_ = 0, counted_line_ = 1, counted_column_ = 1;
  std::string_view page_path_;
  Role role_;
  bool has_header_ = false;
  std::string folder_;  // the page's folder below data\, "/" after it
  ImportedPage result_;
};

}  // namespace

ImportedPage EncodeText(std::string_view utf8, TextKind kind) {
  return Importer(utf8, "", Role::Fragment).RunText(kind);
}

std::string_view ChangeName(Change change) { return kNames[static_cast<std::size_t>(change)]; }

ImportedPage ImportPage(std::string_view utf8, std::string_view page_path, Role role) {
  return Importer(utf8, page_path, role).Run();
}

}  // namespace tavrel::authoring
