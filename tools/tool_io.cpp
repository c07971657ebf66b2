#include "tool_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"

namespace tavrel::tool {
namespace {

// The core names files in Windows-1251; a name it cannot hold would be
// mangled on the way to the file system.
std::string CorePath(std::string_view name) {
  if (name.empty()) throw Failure("an empty file name");
  auto converted = base::FromUtf8(name);
  if (!converted) {
    throw Failure(std::string(name) + ": the file name has characters outside Windows-1251");
  }
  return std::move(*converted);
}

std::string CoreMessage(const base::Error& e) { return base::ToUtf8(e.what()); }

std::string CheckedInput(std::string_view name) {
  std::string path = CorePath(name);
  if (!base::FileExists(path)) {
    if (base::DirectoryExists(path)) throw Failure(std::string(name) + ": is a folder, not a file");
    throw Failure(std::string(name) + ": no such file");
  }
  return path;
}

// Where a line or a character starts, as a text reader counts: a line ends at
// CR LF, LF or CR.
struct Position {
  std::size_t line;
  std::size_t column = 1;

  void Advance(std::string_view text, std::size_t& i, std::size_t length) {
    const char c = text[i];
    i += length;
    if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n'))) {
      ++line;
      column = 1;
    } else if (c != '\r') {
      ++column;
    }
  }

  std::string Describe(std::string_view file) const {
    return std::string(file) + ": line " + std::to_string(line) + ", column " +
           std::to_string(column);
  }
};

std::string Hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int k = digits - 1; k >= 0; --k, value >>= 4) out[static_cast<std::size_t>(k)] = kDigits[value & 0xF];
  return out;
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point;
// nothing for a malformed one. Only used to word the message: the conversion
// itself is the core's.
std::optional<std::pair<std::size_t, char32_t>> SequenceAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return std::pair<std::size_t, char32_t>{1, lead};
  std::size_t extra;
  char32_t code;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07u, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i - 1 < extra) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (cont & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return std::pair<std::size_t, char32_t>{extra + 1, code};
}

[[noreturn]] void ThrowUtf8Fault(std::string_view utf8, std::string_view file, std::size_t first_line) {
  Position at{first_line};
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto seq = SequenceAt(utf8, i);
    if (!seq) {
      throw Failure(at.Describe(file) + ": invalid UTF-8 (byte 0x" +
                    Hex(static_cast<unsigned char>(utf8[i]), 2) + ")");
    }
    const std::string_view character = utf8.substr(i, seq->first);
    if (!base::FromUtf8(character)) {
      throw Failure(at.Describe(file) + ": the character '" + std::string(character) + "' (U+" +
                    Hex(static_cast<unsigned>(seq->second), seq->second > 0xFFFF ? 6 : 4) +
                    ") has no Windows-1251 code");
    }
    at.Advance(utf8, i, seq->first);
  }
  throw Failure(std::string(file) + ": the text cannot be converted to Windows-1251");
}

}  // namespace

bool ParsedArgs::Has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

std::optional<ParsedArgs> ParseArgs(const Args& args, std::initializer_list<std::string_view> known) {
  ParsedArgs parsed;
  bool options_end = false;
  for (std::string_view arg : args) {
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
      if (std::find(known.begin(), known.end(), arg) == known.end()) return std::nullopt;
      parsed.options.push_back(arg);
    } else {
      parsed.positional.push_back(arg);
    }
  }
  return parsed;
}

bool WantsHelp(const Args& args) {
  for (std::string_view arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

std::string ReadInputFile(std::string_view name) {
  const std::string path = CheckedInput(name);
  try {
    return base::ReadFile(path);
  } catch (const base::Error& e) {
    throw Failure(CoreMessage(e));
  }
}

std::vector<std::string> ReadInputLines(std::string_view name) {
  const std::string path = CheckedInput(name);
  try {
    return base::ReadLines(path);
  } catch (const base::Error& e) {
    throw Failure(CoreMessage(e));
  }
}

std::string ReadInputPrefix(std::string_view name, std::size_t size, std::string_view what) {
  const std::string path = CheckedInput(name);
  std::error_code ec;
  const auto actual = std::filesystem::file_size(base::NativePath(path), ec);
  if (!ec && actual < size) {
    throw Failure(std::string(name) + ": is " + std::to_string(actual) + " bytes long; " +
                  std::string(what) + " has at least " + std::to_string(size) + " bytes");
  }
  try {
    return base::ReadFilePrefix(path, size);
  } catch (const base::Error& e) {
    throw Failure(CoreMessage(e));
  }
}

void WriteOutputFile(std::string_view name, std::string_view bytes) {
  const std::string path = CorePath(name);
  if (base::DirectoryExists(path)) throw Failure(std::string(name) + ": is a folder, not a file");
  try {
    base::WriteFileAtomic(path, bytes);
  } catch (const base::Error& e) {
    throw Failure(CoreMessage(e));
  }
}

void WriteStdout(std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw Failure(std::string("cannot write to standard output: ") + std::strerror(errno));
  }
  if (std::fflush(stdout) != 0) {
    throw Failure(std::string("cannot write to standard output: ") + std::strerror(errno));
  }
}

std::string_view StripUtf8Bom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

std::string Utf8To1251(std::string_view utf8, std::string_view file, std::size_t first_line) {
  if (auto converted = base::FromUtf8(utf8)) return std::move(*converted);
  ThrowUtf8Fault(utf8, file, first_line);
}

std::string Cp1251ToUtf8(std::string_view text, std::string_view file, std::size_t first_line) {
  // 0x98 is the one byte the code page leaves unassigned.
  if (const auto at = text.find('\x98'); at != std::string_view::npos) {
    Position pos{first_line};
    for (std::size_t i = 0; i < at;) pos.Advance(text, i, 1);
    throw Failure(pos.Describe(file) + ": byte 0x98 has no character in Windows-1251");
  }
  return base::ToUtf8(text);
}

}  // namespace tavrel::tool
