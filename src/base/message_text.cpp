#include "base/message_text.h"

#include <vector>

namespace tavrel::base {
namespace {

constexpr char kEllipsis1251 = '\x85';
constexpr std::string_view kEllipsisAscii = "...";

// Byte offsets where the UTF-8 characters of text begin.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || starts.empty() || i - starts.back() >= 4) {
      starts.push_back(i);
    }
  }
  return starts;
}

}  // namespace

std::string CutForMessage(std::string_view cp1251, std::size_t limit) {
  if (cp1251.size() <= limit) return std::string(cp1251);
  std::string out(cp1251.substr(0, limit > 0 ? limit - 1 : 0));
  out += kEllipsis1251;
  return out;
}

std::string CutPathForMessage(std::string_view cp1251_path, std::size_t limit) {
  if (cp1251_path.size() <= limit || limit < 3) return CutForMessage(cp1251_path, limit);
  const std::size_t head = (limit - 1) * 2 / 5;
  const std::size_t tail = limit - 1 - head;
  std::string out(cp1251_path.substr(0, head));
  out += kEllipsis1251;
  out += cp1251_path.substr(cp1251_path.size() - tail);
  return out;
}

std::string CutUtf8ForMessage(std::string_view utf8, std::size_t limit) {
  const std::vector<std::size_t> starts = CharacterStarts(utf8);
  if (starts.size() <= limit) return std::string(utf8);
  const std::size_t keep = limit > kEllipsisAscii.size() ? limit - kEllipsisAscii.size() : 0;
  std::string out(utf8.substr(0, starts[keep]));
  out += kEllipsisAscii;
  return out;
}

std::string CutUtf8PathForMessage(std::string_view utf8_path, std::size_t limit) {
  const std::vector<std::size_t> starts = CharacterStarts(utf8_path);
  if (starts.size() <= limit || limit <= kEllipsisAscii.size()) {
    return CutUtf8ForMessage(utf8_path, limit);
  }
  const std::size_t room = limit - kEllipsisAscii.size();
  const std::size_t head = room * 2 / 5;
  const std::size_t tail = room - head;
  std::string out(utf8_path.substr(0, starts[head]));
  out += kEllipsisAscii;
  out += utf8_path.substr(starts[starts.size() - tail]);
  return out;
}

}  // namespace tavrel::base
