#include "pages/page_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::pages {
namespace {

TEST(SplitPageName, splitsTheFragmentFirstAndKeepsLetterCase) {
  struct Case {
    std::string name;
    PageName expected;
  };
  const Case cases[] = {
      {"unit1\\lesson2.html#ex3", {"unit1\\lesson2.html", "#ex3"}},
      {"C:/Course/data/Unit1/Lesson2.html#A/B", {"Unit1\\Lesson2.html", "#A/B"}},
      {"x.html#a/data/b", {"x.html", "#a/data/b"}},
      {"C:\\Course\\data\\old\\data\\x.html", {"x.html", ""}},
      // The page name is not lowered: "\Data\" is no "\data\".
      {"C:/Course/Data/x.html", {"C:\\Course\\Data\\x.html", ""}},
      {"", {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitPageName(c.name), c.expected) << c.name;
  }
}

TEST(GameOfPage, testsTheNamesCaseSensitivelyInTableOrder) {
  struct Case {
    std::string name;
    std::optional<std::string_view> game;
  };
  const Case cases[] = {
      {"game_memory.html", "memory"},
      {"unit3\\game_paint.html", "paint"},
      {"game_puzzle.html#top", "puzzle"},
      {"game_puzzle.html#game_memory.html", "memory"},
      {"game_puzzle.html?game_paint.html", "paint"},
      {"Game_Memory.html", std::nullopt},
      {"game_differ.html", std::nullopt},
      {"game_memory.htm", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameOfPage(c.name), c.game) << c.name;
  }
}

TEST(ResolvePageName, aGamePageStartsTheGameAndPreparesNothing) {
  const PageTarget game = ResolvePageName("unit3\\game_paint.html#x");
  EXPECT_EQ(game.game, "paint");
  EXPECT_EQ(game.page, PageName{});
  const PageTarget page = ResolvePageName("C:/Course/data/Unit1/Lesson2.html#A");
  EXPECT_FALSE(page.game);
  EXPECT_EQ(page.page, (PageName{"Unit1\\Lesson2.html", "#A"}));
}

}  // namespace
}  // namespace tavrel::pages
