#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop.h"

// The program's own log, read from outside: the milestones it logs (pages
// asked for and loaded, media that cannot open, message boxes shown) are the
// states a test waits for instead of a guessed time.
namespace tavrel::e2e {

// The environment that turns the log on for `categories` (as "tavrel.timing.debug")
// and prints each line as "category.type: message", as "tavrel.timing.debug: navigate".
inline std::vector<std::string> LogEnvironment(const std::vector<std::string>& categories) {
  std::string rules = "QT_LOGGING_RULES=";
  for (const std::string& c : categories) rules += c + "=true;";
  return {rules, "QT_MESSAGE_PATTERN=%{category}.%{type}: %{message}"};
}

// The command line that runs `argv` with its standard error appended to `log`.
inline std::vector<std::string> WithStderrTo(const std::vector<std::string>& argv,
                                             const std::filesystem::path& log) {
  std::vector<std::string> wrapped = {"/bin/sh", "-c", "log=$1; shift; exec \"$@\" 2>>\"$log\"", "sh",
                                      log.string()};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

// How many lines of the log are exactly `line`.
inline std::size_t LogLines(const std::filesystem::path& log, const std::string& line) {
  const std::string text = ReadAll(log);
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    count += text.compare(at, end - at, line) == 0;
    at = end + 1;
  }
  return count;
}

}  // namespace tavrel::e2e
