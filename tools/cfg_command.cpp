// tavrel-tool cfg: settings.cfg to and from its plain lines.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "skin/config_file.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool cfg encode [--raw] TEXT OUT\n"
    "  tavrel-tool cfg decode [--raw] CFG\n"
    "\n"
    "encode  Writes OUT, an encoded settings.cfg of 400004 bytes, holding the\n"
    "        lines of TEXT. TEXT is UTF-8 (a leading byte order mark is dropped);\n"
    "        with --raw its bytes are taken as Windows-1251. A line ends at CR LF,\n"
    "        LF or CR. Every character and every line end takes one of the 10001\n"
    "        words the program reads. Empty lines vanish: each still takes a\n"
    "        word, but the program never sees them. OUT is not written when TEXT\n"
    "        does not fit, holds a character without a Windows-1251 code, invalid\n"
    "        UTF-8 or a NUL byte.\n"
    "decode  Prints the lines the program reads from the first 400004 bytes of\n"
    "        CFG, each followed by a line feed: as UTF-8, or with --raw as the\n"
    "        Windows-1251 bytes.\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

int Encode(std::string_view text_file, std::string_view out_file, bool raw) {
  std::vector<std::string> lines = ReadInputLines(text_file);
  std::size_t words = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!raw) {
      if (i == 0) line = StripUtf8Bom(line);
      lines[i] = Utf8To1251(line, text_file, i + 1);
    }
    // A NUL would be stored as a word that reads back as a line end.
    if (const auto nul = lines[i].find('\0'); nul != std::string::npos) {
      throw Failure(ShownName(text_file) + ": line " + std::to_string(i + 1) + ", column " +
                    std::to_string(nul + 1) + ": a NUL byte cannot be stored");
    }
    words += lines[i].size() + 1;
  }
  std::string encoded;
  if (!skin::EncodeConfig(lines, encoded)) {
    throw Failure(ShownName(text_file) + ": the text needs " + std::to_string(words) + " words, but only " +
                  std::to_string(skin::kConfigWords) + " are read (each character and each line end takes one)");
  }
  WriteOutputFile(out_file, encoded);
  return kExitOk;
}

int Decode(std::string_view cfg_file, bool raw) {
  const std::string bytes = ReadInputPrefix(cfg_file, skin::kConfigFileSize, "a settings file");
  const skin::TDovDecoded lines = skin::DecodeConfig(bytes);
  // Everything is converted before the first byte goes out, so a failure
  // leaves stdout empty.
  std::string out;
  const std::string where = ShownName(cfg_file) + ", decoded";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (raw) {
      out += lines[i];
    } else {
      try {
        out += Cp1251ToUtf8(lines[i], where, i + 1);
      } catch (const Failure& e) {
        throw Failure(std::string(e.what()) + " (--raw prints the bytes)");
      }
    }
    out += '\n';
  }
  WriteStdout(out);
  return kExitOk;
}

}  // namespace

int RunCfgCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  if (args.empty()) return Usage("cfg needs a command");
  const std::string_view command = args.front();
  const auto parsed = ParseArgs(Args(args.begin() + 1, args.end()), {"--raw"});
  if (!parsed) return Usage("unknown option for cfg " + QuotedInput(command));
  const auto& files = parsed->positional;
  const bool raw = parsed->Has("--raw");
  if (command == "encode") {
    if (files.size() != 2) return Usage("cfg encode takes TEXT and OUT");
    return Encode(files[0], files[1], raw);
  }
  if (command == "decode") {
    if (files.size() != 1) return Usage("cfg decode takes one CFG file");
    return Decode(files[0], raw);
  }
  return Usage("unknown cfg command " + QuotedInput(command));
}

}  // namespace tavrel::tool
