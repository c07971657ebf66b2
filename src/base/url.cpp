#include "base/url.h"

#include <sys/stat.h>

#include "base/cp1251.h"
#include "base/text.h"

namespace tavrel::base {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the escape "%XY" at `at`, or nothing.
std::optional<unsigned char> EscapedByte(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || text[at] != '%') return std::nullopt;
  const int high = HexDigit(text[at + 1]);
  const int low = HexDigit(text[at + 2]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

int Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string DecodeUrlComponent(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  std::size_t i = 0;
  while (i < encoded.size()) {
    const std::optional<unsigned char> first = EscapedByte(encoded, i);
    if (!first) {
      out += encoded[i++];
      continue;
    }
    if (*first < 0x80) {
      if (*first == '?' || *first == '#' || *first == 0) {
        out.append(encoded.substr(i, 3));
      } else {
        out += static_cast<char>(*first);
      }
      i += 3;
      continue;
    }
    const int length = Utf8Length(*first);
    std::string utf8(1, static_cast<char>(*first));
    for (int k = 1; k < length; ++k) {
      const std::optional<unsigned char> next = EscapedByte(encoded, i + 3 * static_cast<std::size_t>(k));
      if (!next || (*next & 0xC0) != 0x80) break;
      utf8 += static_cast<char>(*next);
    }
    const std::size_t escapes = length > 0 && static_cast<int>(utf8.size()) == length ? utf8.size() : 1;
    const std::optional<std::string> cp1251 = escapes > 1 ? FromUtf8(utf8) : std::optional<std::string>();
    if (cp1251 && cp1251->size() == 1) {
      out += *cp1251;
    } else {
      out.append(encoded.substr(i, 3 * escapes));
    }
    i += 3 * escapes;
  }
  return out;
}

std::optional<std::string> FileUrlPath(std::string_view encoded_path) {
  std::string out;
  out.reserve(encoded_path.size());
  for (std::size_t i = 0; i < encoded_path.size(); ++i) {
    if (const std::optional<unsigned char> byte = EscapedByte(encoded_path, i)) {
      out += static_cast<char>(*byte);
      i += 2;
    } else {
      out += encoded_path[i];
    }
  }
  if (out.empty() || out.front() != '/' || out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

bool PageMayLoad(const FolderBounds& course, std::string_view scheme, std::string_view host,
                 std::string_view encoded_path) {
  const std::string lowered = LowerAscii(scheme);
  if (lowered == "data" || lowered == "blob" || lowered == "about") return true;
  if (lowered != "file") return false;
  // A host would name another machine's share.
  if (!host.empty() && LowerAscii(host) != "localhost") return false;
  const std::optional<std::string> path = FileUrlPath(encoded_path);
  if (!path || !course.HoldsNative(*path)) return false;
  // Opening a FIFO or a device would hold the engine's loader.
  struct stat st;
  return ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tavrel::base
