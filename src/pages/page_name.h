#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// How a page name handed to ShowPage is read: shared by the main window and
// the author's tool, so that both open the same page for the same name.
namespace tavrel::pages {

// Everything up to the last "\data\" cut off; each search begins where the
// last one ended, so occurrences sharing a "\" do not both count.
std::string AfterLastData(std::string text);

// The text before the first "#", and the rest from the "#" on (or "").
std::pair<std::string, std::string> SplitFragment(std::string text);

// A name handed to ShowPage: the "#" part is split off first (so it keeps its
// "/"), then "\" for "/" and everything up to the last "\data\" cut off. No
// lower-casing.
struct PageName {
  std::string name;
  std::string fragment;
  friend bool operator==(const PageName&, const PageName&) = default;
};
PageName SplitPageName(std::string_view name);

// The game a page name starts instead of being shown ("memory", "paint",
// "puzzle"), tested case-sensitively in that order; nothing for a page.
std::optional<std::string_view> GameOfPage(std::string_view name);

// What ShowPage does with a name: start a game, or prepare a page.
struct PageTarget {
  std::optional<std::string_view> game;
  PageName page;  // empty when a game is started
};
PageTarget ResolvePageName(std::string_view name);

// A navigation address as the dispatch reads it: lower-cased (A..Z only),
// "\" for "/", everything up to the last "\data\" cut off, then split at the
// first "#".
struct CommandAddress {
  std::string address;
  std::string fragment;  // from the "#" on, or ""
  friend bool operator==(const CommandAddress&, const CommandAddress&) = default;
};
CommandAddress ReadCommandAddress(std::string_view url);

// What a command address asks for. "?opt" and "?game_1" stand alone; the
// others run in the order of the fields.
struct Commands {
  bool settings = false;          // the settings dialog, nothing more
  bool differ = false;            // the game differ, then the current page again
  bool show_address = false;      // ShowPage(address + fragment)
  bool search = false;            // then the current page again
  bool delete_favourite = false;  // then the current page again
  bool add_favourite = false;     // then the current page again
  friend bool operator==(const Commands&, const Commands&) = default;
};
Commands DecideCommands(std::string_view command_address);

}  // namespace tavrel::pages
