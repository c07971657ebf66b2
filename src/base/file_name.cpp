#include "base/file_name.h"

#include <cstddef>

namespace tavrel::base {

namespace {

// Short enough that a folder, a number and an extension still fit the 255
// bytes a name may have once it is UTF-8.
constexpr std::size_t kMaxStemBytes = 100;

bool Refused(unsigned char ch) {
  if (ch < 0x20 || ch == 0x7F) return true;
  for (char bad : std::string_view("/\\:*?\"<>|")) {
    if (ch == static_cast<unsigned char>(bad)) return true;
  }
  return false;
}

std::string Trimmed(std::string text) {
  const auto blank_or_dot = [](char ch) { return ch == ' ' || ch == '.'; };
  std::size_t end = text.size();
  while (end > 0 && blank_or_dot(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && blank_or_dot(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string FileStemOf(std::string_view text, std::string_view fallback) {
  std::string stem;
  for (char ch : text) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    // Windows-1251's no-break space counts as a blank.
    const bool blank = byte == ' ' || byte == '\t' || byte == 0xA0;
    if (blank) {
      if (!stem.empty() && stem.back() != ' ') stem += ' ';
      continue;
    }
    stem += Refused(byte) ? '_' : ch;
  }
  stem = Trimmed(std::move(stem));
  if (stem.size() > kMaxStemBytes) stem = Trimmed(stem.substr(0, kMaxStemBytes));
  return stem.empty() ? std::string(fallback) : stem;
}

std::string FreeFileName(std::string_view stem, std::string_view extension,
                         const std::function<bool(const std::string& name)>& taken) {
  std::string name = std::string(stem) + std::string(extension);
  for (int n = 2; n <= 1000 && taken(name); ++n) {
    name = std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
  }
  return name;
}

}  // namespace tavrel::base
