#include "check/report.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tavrel::tool {
namespace {

// UTF-8 text as a JSON string; bytes that are no valid UTF-8 never reach
// here (names are converted from Windows-1251).
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The escapes of a workflow command's data, and of its properties.
std::string GithubEscape(std::string_view text, bool property) {
  std::string out;
  for (const char c : text) {
    if (c == '%') {
      out += "%25";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else if (property && c == ':') {
      out += "%3A";
    } else if (property && c == ',') {
      out += "%2C";
    } else {
      out += c;
    }
  }
  return out;
}

// "3 errors, 1 warning, 2 notes in 9 pages: layout 2, link 3, search 1",
// the kinds in the order first met.
std::string Summary(const Findings& f, std::size_t pages) {
  const auto counted = [](std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
  };
  std::string text =
      counted(f.count(Severity::Error), "error") + ", " + counted(f.count(Severity::Warning), "warning");
  if (f.count(Severity::Note) != 0) text += ", " + counted(f.count(Severity::Note), "note");
  text += " in " + counted(pages, "page");
  std::vector<std::pair<std::string, std::size_t>> kinds;
  for (const Finding& x : f.all()) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == x.kind; });
    if (it == kinds.end()) {
      kinds.emplace_back(x.kind, 1);
    } else {
      ++it->second;
    }
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    text += (i == 0 ? ": " : ", ") + kinds[i].first + " " + std::to_string(kinds[i].second);
  }
  return text;
}

}  // namespace

std::string Report(const Findings& f, std::size_t pages, std::string_view format) {
  static constexpr const char* kSeverity[] = {"error", "warning", "note"};
  std::string out;
  if (format == "json") {
    out = "[";
    for (const Finding& x : f.all()) {
      out += std::string(out.size() == 1 ? "\n" : ",\n") + "{\"file\":" + JsonString(x.file) +
             ",\"line\":" + std::to_string(x.line) + ",\"severity\":\"" + kSeverity[static_cast<int>(x.severity)] +
             "\",\"kind\":" + JsonString(x.kind) + ",\"message\":" + JsonString(x.message) + "}";
    }
    out += f.all().empty() ? "]\n" : "\n]\n";
  } else if (format == "github") {
    // Workflow commands: each finding becomes an annotation on its line,
    // titled by its kind, and the summary a notice of its own.
    static constexpr const char* kCommand[] = {"::error", "::warning", "::notice"};
    for (const Finding& x : f.all()) {
      out += std::string(kCommand[static_cast<int>(x.severity)]) + " file=" + GithubEscape(x.file, true) +
             ",line=" + std::to_string(x.line) + ",title=" + GithubEscape("check: " + x.kind, true) +
             "::" + GithubEscape(x.message, false) + "\n";
    }
    if (!f.all().empty()) out += "::notice title=check::" + GithubEscape(Summary(f, pages), false) + "\n";
  } else {
    for (const Finding& x : f.all()) {
      out += x.file + ":" + std::to_string(x.line) + ": " + kSeverity[static_cast<int>(x.severity)] + ": " +
             x.message + "\n";
    }
    out += Summary(f, pages) + "\n";
  }
  return out;
}

}  // namespace tavrel::tool
