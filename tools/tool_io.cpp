#include "tool_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/message_text.h"
#include "base/path.h"

namespace tavrel::tool {
namespace {

// The core names files in Windows-1251; a name it cannot hold would be
// mangled on the way to the file system.
std::string CorePath(std::string_view name) {
  if (name.empty()) throw Failure("an empty file name");
  auto converted = base::FromUtf8(name);
  if (!converted) {
    // The system's own name of an existing file or folder is taken as its
    // bytes are, as the program takes its application folder.
    std::error_code ec;
    const std::filesystem::path native{std::string(name)};
    if (std::filesystem::exists(native, ec)) return std::string(name);
    const std::string folder = native.parent_path().string();
    auto file = base::FromUtf8(native.filename().string());
    if (file && !folder.empty() && std::filesystem::is_directory(folder, ec)) return folder + "/" + *file;
    throw Failure(ShownName(name) + ": the file name has characters outside Windows-1251");
  }
  return std::move(*converted);
}

// Says what stands under a name that is not a regular file.
std::string KindText(base::FileKind kind) {
  switch (kind) {
    case base::FileKind::Missing:
      return "no such file";
    case base::FileKind::Regular:
      return "is a file";
    case base::FileKind::Directory:
      return "is a directory, not a file";
    case base::FileKind::Fifo:
      return "is a FIFO (named pipe), not a file";
    case base::FileKind::Socket:
      return "is a socket, not a file";
    case base::FileKind::Device:
      return "is a device, not a file";
    case base::FileKind::Other:
      break;
  }
  return "is not a regular file";
}

// The system's English description (strerrordesc_np ignores the locale).
std::string EnglishReason(int err) {
  if (err == 0) return "failed";
  std::string text;
  if (const char* description = strerrordesc_np(err)) {
    text = description;
  } else {
    text = "error " + std::to_string(err);
  }
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

std::string UiPath(const std::string& core_path) { return ShownName(base::ToUtf8(base::DisplayPath(core_path))); }

// For a write into a folder that is not there: the first folder on the way
// that is missing, so the author knows what to create.
std::string MissingFolderText(const std::string& core_path) {
  namespace fs = std::filesystem;
  const fs::path target(base::NativePath(core_path));
  fs::path missing = target.parent_path();
  std::error_code ec;
  for (fs::path up = missing; !up.empty() && up != up.parent_path(); up = up.parent_path()) {
    if (fs::is_directory(up, ec)) break;
    missing = up;
  }
  if (!missing.empty() && fs::exists(missing, ec)) {
    return ShownName(missing.string()) + " is not a folder";
  }
  return "the folder " + ShownName(missing.string()) + " does not exist";
}

std::string EnglishIoText(const base::IoError& e) {
  const std::string path = UiPath(e.path());
  switch (e.step()) {
    case base::IoStep::Open:
      if (e.error_number() == ENOENT) return path + ": no such file";
      return "cannot open " + path + ": " + EnglishReason(e.error_number());
    case base::IoStep::Read:
      return "cannot read " + path + ": " + EnglishReason(e.error_number());
    case base::IoStep::TooShort:
      return path + ": shorter than " + std::to_string(e.expected_size()) + " bytes";
    case base::IoStep::NotAFile:
      return path + ": " + KindText(base::KindOf(e.path()));
    case base::IoStep::Write:
      if (e.folder_missing() || e.error_number() == ENOTDIR) {
        return "cannot write " + path + ": " + MissingFolderText(e.path());
      }
      return "cannot write " + path + ": " + EnglishReason(e.error_number());
    case base::IoStep::Other:
      return base::CutUtf8ForMessage(base::ToUtf8(e.what()), 4 * base::kQuoteLimit);
  }
  return path + ": " + EnglishReason(e.error_number());
}

std::string EnglishConvertText(const base::ConvertError& e) {
  const std::string value = QuotedInput(base::ToUtf8(e.value()));
  if (e.kind() == base::ConvertError::Kind::Colour) {
    return value + " is not a colour (six hexadecimal digits RRGGBB)";
  }
  return value + " is not a valid integer value";
}

std::string CheckedInput(std::string_view name) {
  std::string path = CorePath(name);
  if (const base::FileKind kind = base::KindOf(path); kind != base::FileKind::Regular) {
    throw Failure(ShownName(name) + ": " + KindText(kind));
  }
  return path;
}

// The folder part of a core path, with its separator; "" for a bare name.
std::string FolderOf(const std::string& core_path) {
  const std::size_t cut = core_path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : core_path.substr(0, cut + 1);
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
    return ShownName(file) + ": line " + std::to_string(line) + ", column " + std::to_string(column);
  }
};

std::string Hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int k = digits - 1; k >= 0; --k, value >>= 4) out[static_cast<std::size_t>(k)] = kDigits[value & 0xF];
  return out;
}

// At least four digits, as code points are written (U+00E9, U+1F600).
std::string CodePoint(char32_t code) {
  int digits = 4;
  while (digits < 6 && (static_cast<unsigned>(code) >> (4 * digits)) != 0) ++digits;
  return Hex(static_cast<unsigned>(code), digits);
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
      throw Failure(at.Describe(file) + ": invalid UTF-8 (byte 0x" + Hex(static_cast<unsigned char>(utf8[i]), 2) +
                    ")");
    }
    const std::string_view character = utf8.substr(i, seq->first);
    if (!base::FromUtf8(character)) {
      throw Failure(at.Describe(file) + ": the character '" + std::string(character) + "' (U+" +
                    CodePoint(seq->second) + ") has no Windows-1251 code");
    }
    at.Advance(utf8, i, seq->first);
  }
  throw Failure(ShownName(file) + ": the text cannot be converted to Windows-1251");
}

}  // namespace

Failure FailureOf(const std::exception& error) {
  if (const auto* io = dynamic_cast<const base::IoError*>(&error)) return Failure(EnglishIoText(*io));
  if (const auto* bad = dynamic_cast<const base::ConvertError*>(&error)) {
    return Failure(EnglishConvertText(*bad));
  }
  if (const auto* failure = dynamic_cast<const Failure*>(&error)) return *failure;
  if (dynamic_cast<const base::Error*>(&error) != nullptr) {
    return Failure(base::CutUtf8ForMessage(base::ToUtf8(error.what()), 4 * base::kQuoteLimit));
  }
  return Failure("unexpected failure: " + base::CutUtf8ForMessage(error.what(), 4 * base::kQuoteLimit));
}

std::string ShownName(std::string_view utf8_name) { return base::CutUtf8PathForMessage(utf8_name); }

std::string OneLine(std::string_view cp1251) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : cp1251) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      text += "\\x";
      text += kDigits[u >> 4];
      text += kDigits[u & 0xF];
    } else {
      text += c;
    }
  }
  return base::ToUtf8(text);
}

std::string QuotedInput(std::string_view utf8_value) { return "'" + base::CutUtf8ForMessage(utf8_value) + "'"; }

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
    throw FailureOf(e);
  }
}

std::vector<std::string> ReadInputLines(std::string_view name) {
  const std::string path = CheckedInput(name);
  try {
    return base::ReadLines(path);
  } catch (const base::Error& e) {
    throw FailureOf(e);
  }
}

std::string ReadInputPrefix(std::string_view name, std::size_t size, std::string_view what) {
  const std::string path = CheckedInput(name);
  std::error_code ec;
  const auto actual = std::filesystem::file_size(base::NativePath(path), ec);
  if (!ec && actual < size) {
    throw Failure(ShownName(name) + ": is " + std::to_string(actual) + " bytes long; " + std::string(what) +
                  " has at least " + std::to_string(size) + " bytes");
  }
  try {
    return base::ReadFilePrefix(path, size);
  } catch (const base::Error& e) {
    throw FailureOf(e);
  }
}

void WriteOutputFile(std::string_view name, std::string_view bytes) {
  const std::string path = CorePath(name);
  if (const base::FileKind kind = base::KindOf(path); kind == base::FileKind::Directory) {
    throw Failure(ShownName(name) + ": " + KindText(kind) + "; nothing written");
  }
  base::RemoveLeftoverTempFilesIn(FolderOf(path));
  try {
    base::WriteFileAtomic(path, bytes, base::Durability::Learner);
  } catch (const base::Error& e) {
    throw FailureOf(e);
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

std::string CourseFolder(std::string_view course) {
  if (course.empty()) throw Failure("an empty folder name");
  std::error_code ec;
  // Normalised, so that "." prints as the folder's own name.
  std::string folder = std::filesystem::absolute(std::filesystem::path(course), ec).lexically_normal().string();
  if (ec) throw Failure(ShownName(course) + ": " + ec.message());
  if (folder.back() != '/') folder += '/';
  // The system's own bytes, as the program keeps its application folder: a
  // course under "用户" opens there too.
  if (!std::filesystem::is_directory(folder, ec)) throw Failure(ShownName(course) + ": no such folder");
  return folder;
}

}  // namespace tavrel::tool
