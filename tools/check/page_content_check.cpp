#include "check/page_content_check.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/cp1251.h"
#include "base/text.h"
#include "check/style_check.h"
#include "favourites/title_lookup.h"
#include "search/page_index.h"

namespace tavrel::tool {
namespace {

// Where a text that is valid UTF-8 throughout holds its first Cyrillic
// letter; npos for any other text.
std::size_t FirstUtf8Cyrillic(const std::string& text) {
  std::size_t first = std::string::npos;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
    } else {
      return std::string::npos;
    }
    if (i + len > n) return std::string::npos;
    for (std::size_t k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return std::string::npos;
    }
    if (first == std::string::npos && (c == 0xD0 || c == 0xD1)) first = i;
    i += len;
  }
  return first;
}

}  // namespace

// The program reads every page as Windows-1251; a page saved as UTF-8, or
// one naming another encoding, shows other letters than its author wrote.
void CheckEncoding(CheckContext& c, const std::string& file, const Text& t, const std::string& lower) {
  const std::string& text = t.text;
  if (text.starts_with("\xEF\xBB\xBF")) {
    c.out().Warning(file, 1,
                    "begins with a UTF-8 byte order mark: the program reads Windows-1251 and shows it as "
                    "'" +
                        base::ToUtf8("\xEF\xBB\xBF") + "' at the top of the page");
  } else if (const std::size_t first = FirstUtf8Cyrillic(text); first != std::string::npos) {
    std::size_t end = first;
    while (end + 1 < text.size() && end - first < 24 && (static_cast<unsigned char>(text[end]) & 0xFE) == 0xD0 &&
           (static_cast<unsigned char>(text[end + 1]) & 0xC0) == 0x80) {
      end += 2;
    }
    const std::string word = text.substr(first, end - first);
    c.out().Warning(file, t.LineOf(first),
                    "is written in UTF-8: the program reads Windows-1251 and shows '" + word + "' as " +
                        Name(word) + "; save it as Windows-1251");
  }
  for (std::size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 5)) {
    const std::size_t close = lower.find('>', at);
    const std::size_t charset = lower.find("charset", at);
    if (charset == std::string::npos || charset > close) continue;
    std::size_t v = charset + 7;
    while (v < lower.size() && (lower[v] == ' ' || lower[v] == '=' || lower[v] == '"' || lower[v] == '\'')) ++v;
    std::size_t e = v;
    while (e < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[e])) || lower[e] == '-' ||
                                lower[e] == '_' || lower[e] == ':' || lower[e] == '.')) {
      ++e;
    }
    const std::string name = lower.substr(v, e - v);
    if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251" || name.empty()) continue;
    c.out().Warning(file, t.LineOf(at),
                    "names the encoding " + Name(name) +
                        ": the web view reads the page as that, not as Windows-1251, and shows its Russian "
                        "letters as '\xEF\xBF\xBD' or other signs");
  }
}

// The title as the search reads it (the last header block with one) and
// as the favourites read it (the first line holding "title").
void CheckTitle(CheckContext& c, const std::string& file, const Text& t, const std::string& lower, bool searched) {
  const std::string search_title = search::PageTitle(t.text);
  std::string favourite_title;
  std::size_t favourite_line = 1;
  if (const std::size_t at = lower.find("title"); at != std::string::npos) {
    favourite_line = t.LineOf(at);
    const std::size_t begin = t.line_starts[favourite_line - 1];
    const std::size_t end =
        favourite_line < t.line_starts.size() ? t.line_starts[favourite_line] - 1 : t.text.size() - 1;
    favourite_title = favourites::TitleOfLine(std::string_view(t.text).substr(begin, end - begin));
  }
  const std::string favourites = "the favourites list it as \"Без названия\"";
  const std::string own_line =
      "put the title entry on a line of its own, with no line before it holding \"title\"";
  if (favourite_title.empty() && (!searched || search_title.empty())) {
    c.out().Warning(
        file, 1,
        "has no title (a header entry title=...; on a line of its own): " +
            (searched ? "the search results show it as an empty link that cannot be clicked, and " + favourites
                      : favourites));
  } else if (favourite_title.empty()) {
    c.out().Warning(file, favourite_line,
                    "the favourites read no title from this line and list the page as "
                    "\"Без названия\"; " +
                        own_line);
  } else if (searched && search_title.empty()) {
    c.out().Warning(
        file, 1,
        "the search reads no title from its header: the results show it as an empty link that cannot be "
        "clicked");
  } else if (searched && favourite_title != search_title) {
    c.out().Warning(file, favourite_line,
                    "the favourites take its title from this line as " + Name(favourite_title) +
                        ", the search results as " + Name(search_title) + "; " + own_line);
  }
}

// Preparation joins a page's lines with one blank each: a listing in
// <pre> or <textarea> comes out as one line, and a "//" comment in an
// inline script runs on to its end.
// One pass over the tags: also the page's own <style> blocks.
void CheckJoinedLines(CheckContext& c, const std::string& file, const Text& t, const std::string& lower,
                      std::size_t from) {
  const auto tag_at = [&](std::size_t at, std::string_view name) {
    if (at + 1 >= lower.size() || lower[at + 1] != name.front() || lower.compare(at + 1, name.size(), name) != 0) {
      return false;
    }
    const std::size_t after = at + 1 + name.size();
    const char next = after < lower.size() ? lower[after] : '\0';
    return next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n';
  };
  const auto last_line = [&](std::size_t end) {
    return t.LineOf(end == std::string::npos ? lower.size() - 1 : end);
  };
  for (std::size_t at = lower.find('<', from); at != std::string::npos; at = lower.find('<', at + 1)) {
    if (tag_at(at, "pre") || tag_at(at, "textarea")) {
      const std::string tag = lower[at + 1] == 'p' ? "pre" : "textarea";
      const std::size_t end = lower.find("</" + tag + ">", at);
      if (const std::size_t first = t.LineOf(at), last = last_line(end); last != first) {
        c.out().Warning(
            file, first,
            "<" + tag + "> runs over " + std::to_string(last - first + 1) +
                " lines: the program joins a page's lines with blanks, so it shows as one line; end its "
                "lines with &#10;");
      }
      if (end == std::string::npos) break;
      at = end;
    } else if (tag_at(at, "script")) {
      const std::size_t body = lower.find('>', at);
      if (body == std::string::npos) break;
      const std::size_t end = lower.find("</script", body);
      const std::size_t stop = end == std::string::npos ? lower.size() : end;
      for (std::size_t slashes = lower.find("//", body); slashes != std::string::npos && slashes < stop;
           slashes = lower.find("//", slashes + 2)) {
        // "http://" in a string is no comment.
        if (slashes > 0 && lower[slashes - 1] == ':') continue;
        if (t.LineOf(slashes) == last_line(end)) break;
        c.out().Warning(file, t.LineOf(slashes),
                        "inline script has a \"//\" comment: the program joins a page's lines with blanks, so the "
                        "comment runs on to </script> and the script after it is lost; write it as /* ... */");
        break;
      }
      if (end == std::string::npos) break;
      at = end;
    } else if (tag_at(at, "style")) {
      // The page is shown as data\tmp.html, so its links count from the
      // folder data too; preparation leaves them as written.
      const std::size_t end = lower.find("</style", at);
      const std::string kind = c.out().kind;
      c.out().kind = "style sheet";
      CheckUrls(c, file, t, lower, at, end == std::string::npos ? lower.size() : end, "data");
      c.out().kind = kind;
      if (end == std::string::npos) break;
      at = end;
    }
  }
}

}  // namespace tavrel::tool
