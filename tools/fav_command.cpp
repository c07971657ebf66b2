// tavrel-tool fav: what a learner has stored in fav.dat.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/cp1251.h"
#include "command.h"
#include "favourites/fav_store.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool fav list FAVDAT\n"
    "\n"
    "list    Prints the text style word of FAVDAT (header bytes 4 and 5) as\n"
    "        \"style\", a TAB and the number, then one line per occupied record:\n"
    "        its number, page path, added-at text, title and video flag,\n"
    "        TAB-separated, in UTF-8. Control characters in a field show as\n"
    "        \\xNN, so that one record stays on one line. As the program\n"
    "        does, it reads the first 54016 bytes; a shorter file is refused\n"
    "        with exit code 1.\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

int List(std::string_view file) {
  // As the program loads it: the first 54016 bytes, the rest ignored.
  const std::string bytes = ReadInputPrefix(file, favourites::kFavFileSize, "a favourites file");
  favourites::TFavFile store;
  std::copy(bytes.begin(), bytes.end(), store.bytes.begin());
  std::string out = "style\t" + std::to_string(store.TextStyle()) + "\n";
  for (std::size_t k = 0; k < favourites::kFavRecords; ++k) {
    if (store.IsFree(k)) continue;
    out += std::to_string(k) + "\t" + OneLine(store.PagePath(k)) + "\t" + OneLine(store.AddedAt(k)) + "\t" +
           OneLine(store.Title(k)) + "\t" + std::to_string(store.VideoFlag(k)) + "\n";
  }
  WriteStdout(out);
  return kExitOk;
}

}  // namespace

int RunFavCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  if (args.empty()) return Usage("fav needs a command");
  const std::string_view command = args.front();
  const auto parsed = ParseArgs(Args(args.begin() + 1, args.end()), {});
  if (!parsed) return Usage("unknown option for fav " + std::string(command));
  if (command == "list") {
    if (parsed->positional.size() != 1) return Usage("fav list takes one FAVDAT file");
    return List(parsed->positional[0]);
  }
  return Usage("unknown fav command '" + std::string(command) + "'");
}

}  // namespace tavrel::tool
