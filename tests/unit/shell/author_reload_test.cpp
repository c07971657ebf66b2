#include "shell/author_reload.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes.h"

namespace tavrel::shell {
namespace {

TEST(AuthorReloadTest, whatAChangedFileAsksFor) {
  const struct {
    const char* path;
    AuthorChange change;
  } cases[] = {
      {"data/index.html", AuthorChange::Page},
      {"DATA\\Index.HTML", AuthorChange::Page},
      {"data/templates/top.html", AuthorChange::Page},
      {"data/style.css", AuthorChange::Page},
      {"data/images/ball.bmp", AuthorChange::Page},
      {"/data//page.html", AuthorChange::Page},
      {"settings.cfg", AuthorChange::Skin},
      {"Settings.CFG", AuthorChange::Skin},
      {"skin.dll", AuthorChange::Skin},
      // What the program writes itself, or nothing a page reads.
      {"data/tmp.html", AuthorChange::None},
      {"data/TMP.HTML", AuthorChange::None},
      {"data/vorna_search.tmp", AuthorChange::None},
      {"data/fav.tmp", AuthorChange::None},
      {"data/.tmp.html.tavrel-a1B2c3", AuthorChange::None},
      {"data/sub/tmp.html", AuthorChange::Page},
      {"fav.dat", AuthorChange::None},
      {"save.cfg", AuthorChange::None},
      {"started.dat", AuthorChange::None},
      {"database/page.html", AuthorChange::None},
      {"skin/settings.cfg", AuthorChange::None},
      {"", AuthorChange::None},
  };
  for (const auto& c : cases) EXPECT_EQ(WhatChanged(c.path), c.change) << c.path;
}

class AuthorReloadBurstTest : public ::testing::Test {
 protected:
  AuthorReloadBurstTest()
      : reload_({timers_, [this] { ++pages_; }, [this] { ++skins_; }}), timer_(*timers_.made.at(0)) {}

  fakes::FakeTimers timers_;
  int pages_ = 0;
  int skins_ = 0;
  AuthorReload reload_;
  fakes::FakeTimer& timer_;
};

TEST_F(AuthorReloadBurstTest, aBurstOfWritesGivesOneReloadOnceItSettles) {
  EXPECT_EQ(timer_.interval, AuthorReload::kSettleMs);
  for (int i = 0; i < 20; ++i) reload_.FileChanged("data/index.html");
  reload_.FileChanged("data/style.css");
  EXPECT_EQ(pages_, 0) << "before the burst settled";
  timer_.Tick();
  EXPECT_EQ(pages_, 1);
  EXPECT_EQ(skins_, 0);
  EXPECT_FALSE(timer_.active);
  timer_.Tick();
  EXPECT_EQ(pages_, 1) << "nothing changed since";
  reload_.FileChanged("data/index.html");
  timer_.Tick();
  EXPECT_EQ(pages_, 2);
}

TEST_F(AuthorReloadBurstTest, theProgramsOwnWritesStartNothing) {
  reload_.FileChanged("data/tmp.html");
  reload_.FileChanged("save.cfg");
  EXPECT_FALSE(timer_.active);
  timer_.Tick();
  EXPECT_EQ(pages_ + skins_, 0);
}

TEST_F(AuthorReloadBurstTest, skinAndPageInOneBurstEachOnce) {
  reload_.FileChanged("settings.cfg");
  reload_.FileChanged("skin.dll");
  reload_.FileChanged("data/index.html");
  timer_.Tick();
  EXPECT_EQ(skins_, 1);
  EXPECT_EQ(pages_, 1);
}

}  // namespace
}  // namespace tavrel::shell
