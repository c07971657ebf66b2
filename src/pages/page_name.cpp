#include "pages/page_name.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/text.h"

namespace tavrel::pages {
namespace {

constexpr std::string_view kData = "\\data\\";

}  // namespace

std::string AfterLastData(std::string text) {
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(kData, from)) != std::string::npos;) from = at + kData.size();
  return text.substr(from);
}

std::pair<std::string, std::string> SplitFragment(std::string text) {
  const std::size_t hash = text.find('#');
  if (hash == std::string::npos) return {std::move(text), {}};
  std::string fragment = text.substr(hash);
  text.resize(hash);
  return {std::move(text), std::move(fragment)};
}

PageName SplitPageName(std::string_view name) {
  auto [rest, fragment] = SplitFragment(std::string(name));
  return {AfterLastData(base::ReplaceAll(rest, "/", "\\")), std::move(fragment)};
}

std::optional<std::string_view> GameOfPage(std::string_view name) {
  if (base::Contains(name, "game_memory.html")) return "memory";
  if (base::Contains(name, "game_paint.html")) return "paint";
  if (base::Contains(name, "game_puzzle.html")) return "puzzle";
  return std::nullopt;
}

PageTarget ResolvePageName(std::string_view name) {
  if (const auto game = GameOfPage(name)) return {game, {}};
  return {std::nullopt, SplitPageName(name)};
}

CommandAddress ReadCommandAddress(std::string_view url) {
  std::string text = base::LowerAscii(url);
  std::replace(text.begin(), text.end(), '/', '\\');
  auto [address, fragment] = SplitFragment(AfterLastData(std::move(text)));
  return {std::move(address), std::move(fragment)};
}

Commands DecideCommands(std::string_view a) {
  Commands c;
  if (base::Contains(a, "?opt")) {
    c.settings = true;
  } else if (base::Contains(a, "?game_1")) {
    c.differ = true;
  } else {
    const bool keyword = base::Contains(a, "?keyword");
    c.show_address = a != "tmp.html" && !base::Contains(a, "?delete") && !base::Contains(a, "?add") && !keyword;
    c.search = keyword;
    c.delete_favourite = base::Contains(a, "delete=");
    c.add_favourite = !c.delete_favourite && base::Contains(a, "?add");
  }
  return c;
}

}  // namespace tavrel::pages
