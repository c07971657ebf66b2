// The navigation addresses the browser hands the program: how the dispatch
// reads them, which commands they ask for, the search text and favourite
// number in them, and how a page name is resolved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "pages/page_name.h"
#include "shell/navigation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  const std::string_view url(reinterpret_cast<const char*>(data), size);

  const shell::CommandAddress read = shell::ReadCommandAddress(url);
  const shell::Commands commands = shell::DecideCommands(read.address);
  if (commands.search) {
    const std::string text = shell::DecodeSearchText(shell::SearchText(read.address));
    (void)text;
  }
  (void)shell::DecodeSearchText(url);
  if (commands.delete_favourite) {
    try {
      (void)shell::FavouriteNumber(read.address);
    } catch (const base::ConvertError&) {
    }
  }
  if (commands.show_address) (void)pages::ResolvePageName(read.address + read.fragment);
  (void)pages::ResolvePageName(url);
  (void)pages::AfterLastData(std::string(url));
  return 0;
}
