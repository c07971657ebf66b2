#include "pages/page_name.h"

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

}  // namespace tavrel::pages
