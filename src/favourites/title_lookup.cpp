#include "favourites/title_lookup.h"

#include <algorithm>
#include <fstream>

#include "base/cp1251.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::favourites {

namespace {

bool HoldsTitle(std::string_view line) { return base::Contains(base::LowerAscii(line), "title"); }

}  // namespace

std::string TitleOfLine(std::string_view line) {
  const auto e = static_cast<long long>(base::Pos("=", line));
  const auto s = static_cast<long long>(base::Pos(";", line));
  const long long count = s - e - 1;
  if (count <= 0) return {};
  return base::Copy(line, e + 1, std::min<long long>(count, 255));
}

std::string LookUpTitle(const std::string& file_name) {
  // A media file may be added too; it is read in pieces, never whole.
  if (!base::FileExists(file_name)) return {};
  std::ifstream in(base::NativePath(file_name), std::ios::binary);
  if (!in) return {};
  std::string chunk;
  // A line ends at CR LF, LF or CR: the pieces between LFs are split at CR
  // too (an empty piece between CR and LF holds no title).
  while (std::getline(in, chunk, '\n')) {
    std::size_t start = 0;
    while (start <= chunk.size()) {
      std::size_t end = chunk.find('\r', start);
      if (end == std::string::npos) end = chunk.size();
      const std::string_view line(chunk.data() + start, end - start);
      if (HoldsTitle(line)) return TitleOfLine(line);
      start = end + 1;
    }
  }
  return {};
}

}  // namespace tavrel::favourites
