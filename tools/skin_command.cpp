// tavrel-tool skin: skin.dll to and from a folder of pictures.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "base/path.h"
#include "base/text.h"
#include "command.h"
#include "platform/bmp_check.h"
#include "skin/skin_library.h"
#include "skin_preview.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool skin pack DIR OUT [NAME...]\n"
    "  tavrel-tool skin list SKIN\n"
    "  tavrel-tool skin unpack SKIN DIR\n"
    "  tavrel-tool skin preview COURSE OUT.png [--size WxH] [--state normal|hover|pressed]\n"
    "\n"
    "pack    Writes OUT, a skin.dll holding the files of the folder DIR: every\n"
    "        regular file in name order (OUT itself left out), or only the\n"
    "        NAMEs given, in their order. Each entry is named as its file. A\n"
    "        name needs a Windows-1251 form and may not hold \"\\\"; it may hold\n"
    "        \"|\", since every entry gives its lengths. A name holding \"bmp\"\n"
    "        must be a bitmap the program can read; one like Logo.BMP is packed\n"
    "        with a warning, since the program looks for \"bmp\" in lower case\n"
    "        only and holds no picture for it. OUT is not written when a file\n"
    "        is refused.\n"
    "list    Prints one line per entry of SKIN, tab-separated: the name, the\n"
    "        size of its data, the memory its picture takes decoded (width x\n"
    "        height x 4; 0 without a picture), and \"picture\", \"no picture\n"
    "        (name lacks bmp)\" or \"damaged\"; then a line \"total: ...\" with\n"
    "        the sums and the budget the program allows the decoded pictures of\n"
    "        one archive. Control characters in a name show as \\xNN. Where the\n"
    "        program would report SKIN as damaged, a picture past the budget\n"
    "        included, the entries up to the fault are printed, the fault goes\n"
    "        to stderr and the exit code is 1.\n"
    "unpack  Writes the data of every entry of SKIN to a file of its name in\n"
    "        the folder DIR, which must exist; a file there of the same name in\n"
    "        any letter case is replaced, as on Windows. Of entries whose names\n"
    "        differ only in the case of A-Z the last one is written, as the\n"
    "        program shows the last. Nothing is written when a name is not a\n"
    "        plain file name. A damaged SKIN: the entries read before the fault\n"
    "        are written, the fault goes to stderr and the exit code is 1.\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

void Warn(const std::string& text) { std::fprintf(stderr, "tavrel-tool: warning: %s\n", text.c_str()); }

// A folder named on the command line, as the core names it, ending in "/".
std::string CoreFolder(std::string_view name) {
  if (name.empty()) throw Failure("an empty folder name");
  auto path = base::FromUtf8(name);
  if (!path) {
    throw Failure(std::string(name) + ": the folder name has characters outside Windows-1251");
  }
  if (!base::DirectoryExists(*path)) throw Failure(std::string(name) + ": no such folder");
  if (path->back() != '/') *path += '/';
  return std::move(*path);
}

std::string Quoted(std::string_view cp1251) { return "\"" + OneLine(cp1251) + "\""; }

// "bmp" in some other letter case: meant as a picture, but the program's
// test is case-sensitive.
bool MissesBitmapTest(std::string_view name) {
  return !base::Contains(name, "bmp") && base::Contains(base::LowerAscii(name), "bmp");
}

// The files of DIR to pack, Windows-1251 names.
std::vector<std::string> FilesToPack(const std::string& dir, std::string_view dir_name, std::string_view out_file,
                                     const Args& names) {
  std::vector<std::string> files;
  for (const base::DirEntry& e : base::ListDirectory(dir)) {
    if (!e.is_directory) files.push_back(e.name);
  }
  if (names.empty()) {
    // The core's paths take "\" as a folder separator, and so would Windows.
    for (const std::string& f : files) {
      if (f.find('\\') != std::string::npos) {
        throw Failure(OneLine(f) + ": a file name with \"\\\" cannot be packed");
      }
    }
    std::erase_if(files, [&](const std::string& f) { return !base::FileExists(dir + f); });
    // An archive written into its own folder must not swallow its old self.
    if (const auto out = base::FromUtf8(out_file)) {
      const std::string target = base::NativePath(*out);
      std::erase_if(files, [&](const std::string& f) { return base::NativePath(dir + f) == target; });
    }
    return files;
  }
  std::vector<std::string> chosen;
  for (std::string_view utf8 : names) {
    if (utf8.empty()) throw Failure("an empty entry name");
    const auto name = base::FromUtf8(utf8);
    if (!name) {
      throw Failure(std::string(utf8) + ": the name has characters outside Windows-1251");
    }
    if (name->find_first_of("/\\") != std::string::npos) {
      throw Failure(std::string(utf8) + ": a file name in " + std::string(dir_name) + " is wanted, not a path");
    }
    if (std::find(files.begin(), files.end(), *name) == files.end() || !base::FileExists(dir + *name)) {
      throw Failure(std::string(utf8) + ": no such file in " + std::string(dir_name));
    }
    if (std::find(chosen.begin(), chosen.end(), *name) != chosen.end()) {
      throw Failure(std::string(utf8) + ": named twice");
    }
    chosen.push_back(*name);
  }
  return chosen;
}

int Pack(std::string_view dir_name, std::string_view out_file, const Args& names) {
  const std::string dir = CoreFolder(dir_name);
  const std::vector<std::string> files = FilesToPack(dir, dir_name, out_file, names);

  // The program skips the lead-in unread; a line of text tells a reader
  // what the file is.
  std::string out = "Tavrel skin archive\r\n";
  out.resize(skin::kSkinLeadIn, '\0');
  platform::BmpCheck check(platform::BmpCheck::Pixels::Skip);
  for (const std::string& name : files) {
    const std::string data = ReadInputFile(std::string(dir_name) + "/" + base::ToUtf8(name));
    // A bitmap the program cannot read would end its reading of the archive.
    if (base::Contains(name, "bmp") && !check.DecodeBmp(data)) {
      throw Failure(OneLine(name) + ": not a bitmap the program can read: " + check.fault());
    }
    if (MissesBitmapTest(name)) {
      Warn(OneLine(name) + ": the name lacks \"bmp\" in lower case, so the program holds no " + "picture for it");
    }
    out += std::to_string(name.size()) + "|" + name + std::to_string(data.size()) + "|" + data;
  }
  WriteOutputFile(out_file, out);
  return kExitOk;
}

struct Parsed {
  std::string bytes;
  skin::SkinArchive archive;
  std::string picture_fault;  // why the bitmap that ended the reading was refused
};

// The archive as the program reads it; pictures are checked, not kept.
Parsed ReadArchive(std::string_view skin_file) {
  Parsed parsed;
  parsed.bytes = ReadInputFile(skin_file);
  if (parsed.bytes.size() < skin::kSkinLeadIn) {
    Warn(std::string(skin_file) + ": is " + std::to_string(parsed.bytes.size()) +
         " bytes long, shorter than the lead-in of " + std::to_string(skin::kSkinLeadIn) +
         " bytes; the program reads no entries from it");
  }
  platform::BmpCheck check(platform::BmpCheck::Pixels::Skip);
  parsed.archive = skin::ParseSkinArchive(parsed.bytes, check);
  if (parsed.archive.damaged) parsed.picture_fault = check.fault();
  return parsed;
}

[[noreturn]] void ThrowFault(std::string_view skin_file, const Parsed& parsed) {
  // The fault may quote a length field, which in a broken file can be any
  // run of bytes.
  std::string fault = parsed.archive.fault;
  if (fault.size() > 200) fault = fault.substr(0, 200) + "...";
  std::string text = std::string(skin_file) + ": damaged at entry " +
                     std::to_string(parsed.archive.entries.size()) + ": " + OneLine(fault);
  if (!parsed.picture_fault.empty()) text += " (" + parsed.picture_fault + ")";
  throw Failure(text + "; the program reports skin.dll as unreadable and keeps the entries before");
}

int List(std::string_view skin_file) {
  const Parsed parsed = ReadArchive(skin_file);
  const skin::SkinArchive& archive = parsed.archive;
  std::string out;
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    const skin::SkinImage& entry = archive.entries[i];
    const char* state = entry.picture ? "picture" : "no picture (name lacks bmp)";
    // The last entry of a damaged archive is the one the fault cut short.
    if (archive.damaged && i + 1 == archive.entries.size()) state = "damaged";
    out += OneLine(entry.name) + "\t" + std::to_string(archive.data_sizes[i]) + "\t" +
           std::to_string(archive.decoded_sizes[i]) + "\t" + state + "\n";
  }
  std::uint64_t data_total = 0;
  for (const std::size_t size : archive.data_sizes) data_total += size;
  // Names have no tabs (control characters are escaped): this line is
  // told from an entry by having none.
  out += "total: " + std::to_string(archive.entries.size()) + " entries, " + std::to_string(data_total) +
         " bytes of data, " + std::to_string(archive.decoded_total) + " bytes decoded of the " +
         std::to_string(skin::kSkinPictureBudget) + " allowed";
  if (archive.past_budget) {
    out += "; PAST THE BUDGET at entry " + std::to_string(archive.entries.size()) +
           ": the program refuses it as damaged";
  }
  out += "\n";
  WriteStdout(out);
  if (archive.damaged) ThrowFault(skin_file, parsed);
  return kExitOk;
}

// Why an entry name cannot be a file in the target folder; empty when it can.
std::string BadFileName(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name == "." || name == "..") return "not a file name";
  if (base::IsAbsolute(name)) return "an absolute path";
  if (name.find_first_of("/\\") != std::string_view::npos) return "a path, not a file name";
  if (name.find('\0') != std::string_view::npos) return "a NUL byte in the name";
  // 0x98 has no character, so no file name can stand for it.
  if (name.find('\x98') != std::string_view::npos) return "byte 0x98 in the name";
  return "";
}

int Unpack(std::string_view skin_file, std::string_view dir_name) {
  const std::string dir = CoreFolder(dir_name);
  const Parsed parsed = ReadArchive(skin_file);
  const skin::SkinArchive& archive = parsed.archive;

  // Every name is checked before the first file is written. The program's
  // look-up lower-cases A-Z only and lets the last match win.
  std::map<std::string, std::size_t> last;  // by lower-cased name
  std::vector<std::string> order;           // lower-cased names, first appearance
  for (std::size_t i = 0; i < archive.entries.size(); ++i) {
    if (archive.data_offsets[i] == std::string::npos) continue;  // no data was read
    const std::string& name = archive.entries[i].name;
    if (const std::string why = BadFileName(name); !why.empty()) {
      throw Failure(std::string(skin_file) + ": entry " + std::to_string(i + 1) + " " + Quoted(name) + ": " + why +
                    "; nothing written");
    }
    const std::string key = base::LowerAscii(name);
    const auto [it, added] = last.try_emplace(key, i);
    if (added) {
      order.push_back(key);
      continue;
    }
    Warn(Quoted(archive.entries[it->second].name) + " (entry " + std::to_string(it->second + 1) +
         ") is hidden by " + Quoted(name) + " (entry " + std::to_string(i + 1) + "); the later one is written");
    it->second = i;
  }
  // Names the program tells apart, but that are one file in a folder.
  std::map<std::string, std::size_t> on_disk;
  for (const auto& [key, i] : last) {
    const std::string& name = archive.entries[i].name;
    const auto [it, added] = on_disk.try_emplace(base::Lower1251(name), i);
    if (!added) {
      throw Failure(std::string(skin_file) + ": " + Quoted(archive.entries[it->second].name) + " and " +
                    Quoted(name) +
                    " differ only in the case of Cyrillic letters: two entries for the program, "
                    "one file in a folder; nothing written");
    }
    if (base::DirectoryExists(dir + name)) {
      throw Failure(std::string(dir_name) + "/" + OneLine(name) + ": is a folder; nothing written");
    }
  }

  for (const std::string& key : order) {
    const std::size_t i = last[key];
    const std::string_view data =
        std::string_view(parsed.bytes).substr(archive.data_offsets[i], archive.data_sizes[i]);
    WriteOutputFile(std::string(dir_name) + "/" + base::ToUtf8(archive.entries[i].name), data);
  }
  if (archive.damaged) ThrowFault(skin_file, parsed);
  return kExitOk;
}

}  // namespace

int RunSkinCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  if (args.empty()) return Usage("skin needs a command");
  const std::string_view command = args.front();
  if (command == "preview") return RunSkinPreview(Args(args.begin() + 1, args.end()));
  const auto parsed = ParseArgs(Args(args.begin() + 1, args.end()), {});
  if (!parsed) return Usage("unknown option for skin " + std::string(command));
  const auto& files = parsed->positional;
  if (command == "pack") {
    if (files.size() < 2) return Usage("skin pack takes DIR, OUT and any NAMEs");
    return Pack(files[0], files[1], Args(files.begin() + 2, files.end()));
  }
  if (command == "list") {
    if (files.size() != 1) return Usage("skin list takes one SKIN file");
    return List(files[0]);
  }
  if (command == "unpack") {
    if (files.size() != 2) return Usage("skin unpack takes SKIN and DIR");
    return Unpack(files[0], files[1]);
  }
  return Usage("unknown skin command " + QuotedInput(command));
}

}  // namespace tavrel::tool
