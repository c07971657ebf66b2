// tavrel-tool text: course text files between UTF-8 (kept in the sources)
// and Windows-1251 (what the program reads).
#include <cstdio>
#include <string>
#include <string_view>

#include "command.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool text encode IN OUT\n"
    "  tavrel-tool text decode IN OUT\n"
    "\n"
    "encode  Converts the UTF-8 file IN to Windows-1251 in OUT. Line ends and\n"
    "        every other byte of ASCII stay as they are; a leading byte order\n"
    "        mark is dropped. OUT is not written when IN holds invalid UTF-8 or\n"
    "        a character without a Windows-1251 code.\n"
    "decode  Converts the Windows-1251 file IN to UTF-8 in OUT. OUT is not\n"
    "        written when IN holds the byte 0x98, which has no character.\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

}  // namespace

int RunTextCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  if (args.empty()) return Usage("text needs a command");
  const std::string_view command = args.front();
  const auto parsed = ParseArgs(Args(args.begin() + 1, args.end()), {});
  if (!parsed) return Usage("unknown option for text " + QuotedInput(command));
  const auto& files = parsed->positional;
  if (command != "encode" && command != "decode") {
    return Usage("unknown text command " + QuotedInput(command));
  }
  if (files.size() != 2) return Usage("text " + std::string(command) + " takes IN and OUT");

  const std::string bytes = ReadInputFile(files[0]);
  const std::string converted =
      command == "encode" ? Utf8To1251(StripUtf8Bom(bytes), files[0]) : Cp1251ToUtf8(bytes, files[0]);
  WriteOutputFile(files[1], converted);
  return kExitOk;
}

}  // namespace tavrel::tool
