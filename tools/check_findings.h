#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/cp1251.h"

// What tavrel-tool check finds, as it will print it.
namespace tavrel::tool {

// A note tells what the program does on purpose that the author may not
// expect; it does not fail the check.
enum class Severity { Error, Warning, Note };

struct Finding {
  std::string file;  // UTF-8
  std::size_t line = 1;
  Severity severity = Severity::Error;
  std::string message;  // UTF-8
  std::string kind;     // what part of the course it is about, for the summary
};

class Findings {
 public:
  // file: relative, Windows-1251; text: UTF-8, with names given in 1251
  // through Name().
  void Add(Severity severity, const std::string& file, std::size_t line, const std::string& text) {
    if (muted) return;
    Keep(Finding{base::ToUtf8(file), line, severity, text, kind});
  }
  void Error(const std::string& file, std::size_t line, const std::string& text) {
    Add(Severity::Error, file, line, text);
  }
  void Warning(const std::string& file, std::size_t line, const std::string& text) {
    Add(Severity::Warning, file, line, text);
  }
  void Note(const std::string& file, std::size_t line, const std::string& text) {
    Add(Severity::Note, file, line, text);
  }
  // Another list's findings, after these ones.
  void Append(const Findings& other) {
    for (const Finding& f : other.all_) Keep(f);
  }
  void Append(const Finding& f) { Keep(f); }
  const std::vector<Finding>& all() const { return all_; }
  std::size_t count(Severity severity) const { return counts_[static_cast<int>(severity)]; }
  // While set, nothing is recorded: names are followed for where they lead
  // only.
  bool muted = false;
  // The kind the findings added from now on are counted under.
  std::string kind = "settings";

 private:
  void Keep(Finding f) {
    const char mark = "ewn"[static_cast<int>(f.severity)];
    if (!seen_.insert(f.file + ":" + std::to_string(f.line) + mark + f.message).second) return;
    ++counts_[static_cast<int>(f.severity)];
    all_.push_back(std::move(f));
  }
  std::vector<Finding> all_;
  std::unordered_set<std::string> seen_;
  std::size_t counts_[3] = {0, 0, 0};
};

// A name from the course (Windows-1251) quoted for a UTF-8 message.
inline std::string Name(std::string_view cp1251) { return "'" + base::ToUtf8(cp1251) + "'"; }

}  // namespace tavrel::tool
