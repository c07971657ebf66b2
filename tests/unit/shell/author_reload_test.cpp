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
      : reload_({timers_,
                 [this](bool new_skin) {
                   ++pages_;
                   new_skin_ = new_skin;
                 },
                 [this] {
                   ++skins_;
                   return skin_shown_;
                 },
                 [this] { return ready_; }}),
        timer_(*timers_.made.at(0)) {}

  fakes::FakeTimers timers_;
  int pages_ = 0;
  int skins_ = 0;
  bool skin_shown_ = false;
  bool new_skin_ = false;
  bool ready_ = true;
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

// The page is shown again in a new skin; a skin left as it was (a fault)
// leaves the page alone unless the page changed too.
TEST_F(AuthorReloadBurstTest, theSkinThenThePageOnce) {
  const struct {
    bool skin_shown;
    bool page_changed;
    int pages;
  } cases[] = {{true, false, 1}, {true, true, 1}, {false, false, 0}, {false, true, 1}};
  for (const auto& c : cases) {
    pages_ = skins_ = 0;
    skin_shown_ = c.skin_shown;
    reload_.FileChanged("settings.cfg");
    reload_.FileChanged("skin.dll");
    if (c.page_changed) reload_.FileChanged("data/index.html");
    timer_.Tick();
    EXPECT_EQ(skins_, 1);
    EXPECT_EQ(pages_, c.pages) << "skin shown " << c.skin_shown << ", page changed " << c.page_changed;
    if (c.pages > 0) {
      EXPECT_EQ(new_skin_, c.skin_shown) << "page changed " << c.page_changed;
    }
  }
}

// A change while the start-up still reads the course is not lost.
TEST_F(AuthorReloadBurstTest, waitsForTheStartUp) {
  ready_ = false;
  reload_.FileChanged("settings.cfg");
  reload_.FileChanged("data/index.html");
  timer_.Tick();
  timer_.Tick();
  EXPECT_EQ(skins_ + pages_, 0);
  EXPECT_TRUE(timer_.active);
  ready_ = true;
  timer_.Tick();
  EXPECT_EQ(skins_, 1);
  EXPECT_EQ(pages_, 1);
  EXPECT_FALSE(timer_.active);
}

}  // namespace
}  // namespace tavrel::shell
