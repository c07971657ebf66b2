#include "favourites/bindings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"
#include "temp_course.h"

namespace tavrel::favourites {
namespace {

using base::W;

std::size_t At(std::size_t k) { return kFavHeaderSize + k * kFavRecordSize; }

// A favourites part over a temporary course, with the pattern of the demo
// course's kind and a page header per page.
class FavouritesTest : public ::testing::Test {
 protected:
  FavouritesTest() : platform_(course_.app_dir()) {
    course_.Write("data/patterns/favorities.tpl", "");
    pattern_.prefix = "<table>";
    pattern_.pre_even = "<tr class=even><td><a href=\"fav.tmp?delete=\">x</a>";
    pattern_.post_even = "</td></tr>";
    pattern_.pre_odd_row = "<tr class=odd><td>";
    pattern_.post_odd_row = "<a href=\"fav.tmp?delete=\">x</a></td></tr>";
  }

  Favourites& part() {
    if (!part_) {
      part_ = std::make_unique<Favourites>(
          Favourites::Deps{platform_.boxes, platform_.clock, app_dir_, store_, pattern_, doc_path_, is_video_,
                           [this](const std::string& name) { platform_.log.push_back("show page " + name); }});
    }
    return *part_;
  }

  void Page(std::string relative, const std::string& title) {
    for (char& ch : relative)
      if (ch == '\\') ch = '/';
    course_.Write("data/" + relative,
                  "<? top=top.htm; bottom=bottom.htm;\r\nTITLE=" + title + ";\r\n?>\r\n<p>text</p>\r\n");
  }
  void AddPage(const std::string& relative) {
    doc_path_ = relative;
    part().AddFavorite();
  }
  // n pages page0.html ... in the store, each file present.
  void Fill(std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::string name = "page" + std::to_string(k) + ".html";
      course_.Write("data/" + name, "x");
      store_.SetPagePath(k, name);
    }
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < kFavRecords && !store_.IsFree(k); ++k) paths.push_back(store_.PagePath(k));
    return paths;
  }
  std::string FavDat() const { return course_.Read("fav.dat"); }
  std::string FavTmp() const { return course_.Read("data/fav.tmp"); }
  bool Logged(const std::string& entry) const {
    return std::find(platform_.log.begin(), platform_.log.end(), entry) != platform_.log.end();
  }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  std::string app_dir_ = course_.app_dir();
  TFavFile store_;
  pages::TDovTemplate pattern_;
  std::string doc_path_;
  std::uint8_t is_video_ = 0;
  std::unique_ptr<Favourites> part_;
};

TEST_F(FavouritesTest, firstAdd_writesTheWholeBlockWithTheRecord_rendersAndShowsThePage) {
  Page("lesson1\\a.html", "Present Simple");
  AddPage("lesson1\\a.html");

  const std::string file = FavDat();
  ASSERT_EQ(file.size(), kFavFileSize);
  // The record at its offsets; everything else zero.
  std::string expected(kFavFileSize, '\0');
  const std::size_t r = At(0);
  expected[r] = 14;
  expected.replace(r + 1, 14, "lesson1\\a.html");
  expected[r + 256] = 19;
  expected.replace(r + 257, 19, "24.12.2026 14:05:33");
  expected[r + 276] = 14;
  expected.replace(r + 277, 14, "Present Simple");
  expected[r + 532] = 0;
  EXPECT_TRUE(file == expected) << "first difference at "
                                << std::mismatch(file.begin(), file.end(), expected.begin()).first - file.begin();

  EXPECT_TRUE(platform_.boxes.shown.empty());
  EXPECT_EQ(platform_.log.back(), "show page lesson1\\a.html");
  EXPECT_EQ(FavTmp(),
            "<table><tr class=even><td><a href=\"fav.tmp?delete=0\">x</a>"
            "<a href=\"lesson1\\a.html\" class=\"template_favor_link\">Present Simple</a>"
            "</td></tr>\r\n");
}

TEST_F(FavouritesTest, duplicate_okEndsTheAdd_otherAnswersGoOn) {
  Page("a.html", "A");
  AddPage("a.html");
  const std::string before = FavDat();
  course_.Remove("fav.dat");
  platform_.log.clear();

  AddPage("a.html");
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Данная страница уже добавлена в избранное");
  EXPECT_EQ(platform_.boxes.shown[0].icon, platform::Icon::Information);
  EXPECT_FALSE(course_.Exists("fav.dat")) << "nothing is saved";
  EXPECT_FALSE(Logged("show page a.html"));
  EXPECT_EQ(Paths(), std::vector<std::string>{"a.html"});

  // A box closed without OK: the test goes on, and the page is added again.
  platform_.boxes.answers = {platform::Answer::Closed};
  AddPage("a.html");
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a.html", "a.html"}));
  EXPECT_TRUE(course_.Exists("fav.dat"));
}

TEST_F(FavouritesTest, pathsCompareExactly_andAnEmptyPathCountsAsAdded) {
  Page("lesson1\\a.html", "A");
  AddPage("Lesson1\\a.html");
  AddPage("lesson1\\a.html");
  EXPECT_EQ(Paths(), (std::vector<std::string>{"Lesson1\\a.html", "lesson1\\a.html"}));
  EXPECT_TRUE(platform_.boxes.shown.empty());
  // Free records have an empty path: nothing shown yet cannot be added.
  AddPage("");
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Данная страница уже добавлена в избранное");
}

TEST_F(FavouritesTest, hundredthAddFillsRecord99_hundredFirstShowsTheLimitAndStillFinishes) {
  Fill(99);
  Page("new.html", "New");
  AddPage("new.html");
  EXPECT_EQ(store_.PagePath(99), "new.html");
  EXPECT_TRUE(platform_.boxes.shown.empty());

  course_.Remove("fav.dat");
  platform_.log.clear();
  Page("more.html", "More");
  AddPage("more.html");
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Невозможно добавить более 100 закладок. Удалите ненужные.");
  EXPECT_TRUE(store_.IsFree(100));
  EXPECT_EQ(FavDat().size(), kFavFileSize) << "the file is still rewritten";
  EXPECT_NE(FavTmp().find("delete=99"), std::string::npos) << "the page is still rendered";
  EXPECT_EQ(platform_.log.back(), "show page more.html");
}

TEST_F(FavouritesTest, fieldsAreCutToTheirSizes_videoFlagAndStyleWord) {
  const std::string long_path(300, 'p');
  is_video_ = 7;
  store_.SetTextStyle(2);
  AddPage(long_path);
  EXPECT_EQ(store_.PagePath(0), long_path.substr(0, 255));
  EXPECT_EQ(store_.AddedAt(0), "24.12.2026 14:05:33");
  EXPECT_EQ(store_.VideoFlag(0), 1);
  const std::string file = FavDat();
  EXPECT_EQ(file[4], '\x02');
  EXPECT_EQ(file[5], '\x00');
  EXPECT_EQ(static_cast<unsigned char>(file[At(0)]), 255);
}

TEST_F(FavouritesTest, entriesOfAnOlderForm_areReadAndKeptAsTheyWere_newOnesTakeTheFixedForm) {
  // Written under an English locale, the last digit cut by the field.
  store_.SetPagePath(0, "old.html");
  store_.SetAddedAt(0, "25 Dec 2026 23:02:2");
  store_.SetTitle(0, "Old");
  course_.Write("data/new.html", "x");
  platform_.clock.now = {2027, 1, 2, 3, 4, 5};
  AddPage("new.html");
  TFavFile reread;
  LoadFavorites(app_dir_, reread);
  EXPECT_EQ(reread.AddedAt(0), "25 Dec 2026 23:02:2");
  EXPECT_EQ(reread.Title(0), "Old");
  EXPECT_EQ(reread.PagePath(1), "new.html");
  EXPECT_EQ(reread.AddedAt(1), "02.01.2027 03:04:05");
}

TEST_F(FavouritesTest, pageThatCannotBeOpened_keepsTheRecordUntitledAndFinishes) {
  AddPage("missing.html");
  EXPECT_EQ(store_.PagePath(0), "missing.html");
  EXPECT_EQ(store_.Title(0), "");
  EXPECT_EQ(FavDat().size(), kFavFileSize);
  EXPECT_EQ(platform_.log.back(), "show page missing.html");
  // Missing pages are left out of the page, and stay in the store.
  EXPECT_EQ(FavTmp(), "<table>\r\n");
}

TEST_F(FavouritesTest, mediaFile_isReadLikeAPageForItsTitle) {
  using namespace std::string_literals;
  course_.Write("data/video/clip.avi", "RIFF\0\0\nbinary title=\xff\xfe;\r\n"s);
  is_video_ = 1;
  AddPage("video\\clip.avi");
  EXPECT_EQ(store_.Title(0), "\xff\xfe");
  EXPECT_EQ(store_.VideoFlag(0), 1);
}

struct DeleteCase {
  const char* name;
  std::vector<std::string> before;  // records 0.. in order; "" = free
  unsigned index;
  std::vector<std::string> after;
  bool written;
  friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
};

class DeleteTable : public FavouritesTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, closesTheGapAndSaves) {
  const DeleteCase& c = GetParam();
  for (std::size_t k = 0; k < c.before.size(); ++k) {
    store_.SetPagePath(k, c.before[k]);
    store_.SetTitle(k, c.before[k].empty() ? "" : "T" + c.before[k]);
  }
  part().DeleteFavorite(static_cast<std::uint16_t>(c.index));
  std::vector<std::string> after;
  for (std::size_t k = 0; k < c.after.size(); ++k) after.push_back(store_.PagePath(k));
  EXPECT_EQ(after, c.after);
  for (std::size_t k = c.after.size(); k < kFavRecords; ++k) EXPECT_TRUE(store_.IsFree(k)) << k;
  // Titles move with their records.
  for (std::size_t k = 0; k < c.after.size(); ++k) {
    if (!c.after[k].empty()) {
      EXPECT_EQ(store_.Title(k), "T" + c.after[k]);
    }
  }
  EXPECT_EQ(course_.Exists("fav.dat"), c.written);
  EXPECT_EQ(course_.Exists("data/fav.tmp"), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Delete, DeleteTable,
    ::testing::Values(DeleteCase{"first_of_three", {"a", "b", "c"}, 0, {"b", "c"}, true},
                      DeleteCase{"middle_of_three", {"a", "b", "c"}, 1, {"a", "c"}, true},
                      DeleteCase{"last_of_three", {"a", "b", "c"}, 2, {"a", "b"}, true},
                      DeleteCase{"free_record_changes_no_entry", {"a", "b", "c"}, 5, {"a", "b", "c"}, true},
                      DeleteCase{"record_100", {"a"}, 100, {"a"}, true},
                      DeleteCase{"above_100_writes_nothing", {"a", "b"}, 101, {"a", "b"}, false},
                      DeleteCase{"far_above_100_writes_nothing", {"a"}, 65535, {"a"}, false},
                      // One pass: a run of two free records in a loaded file closes by one.
                      DeleteCase{"two_free_in_a_row_close_by_one", {"", "", "c", "d"}, 50, {"", "c", "d"}, true}),
    [](const ::testing::TestParamInfo<DeleteCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(FavouritesTest, deleteFirstOfThree_renumbersTheDeleteLinks) {
  Fill(3);
  part().DeleteFavorite(0);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"page1.html", "page2.html"}));
  const std::string page = FavTmp();
  EXPECT_NE(page.find("delete=0\">x</a><a href=\"page1.html\""), std::string::npos) << page;
  EXPECT_NE(page.find("page2.html\" class=\"template_favor_link\">" + W("Без названия") +
                      "</a><a href=\"fav.tmp?delete=1\""),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("delete=2"), std::string::npos);
}

TEST_F(FavouritesTest, deleteKeepsRecord100Free_evenWhenTheFileHeldOne) {
  store_.SetPagePath(0, "a");
  store_.SetPagePath(100, "stray");
  part().DeleteFavorite(0);
  EXPECT_TRUE(store_.IsFree(100));
}

TEST_F(FavouritesTest, saveThatFailsHalfWay_leavesTheOldFavDatWhole) {
  Fill(3);
  SaveFavorites(app_dir_, store_);
  const std::string old = FavDat();
  store_.SetPagePath(0, "changed.html");

  // A file size limit below the block makes the write fail part-way, as a
  // full disk does.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    part().DeleteFavorite(1);
  } catch (const base::IoError&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_TRUE(failed) << "the failure reaches the caller";
  EXPECT_EQ(FavDat(), old);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(course_.root())) ++entries;
  EXPECT_EQ(entries, 2u) << "fav.dat and data, no temporary file left";
}

// A disk that fails one of the write's steps: the data half-way through (a
// full disk), the flush, or the rename.
class FailingCalls final : public base::WriteCalls {
 public:
  enum class Step { Write, Sync, Rename };
  explicit FailingCalls(Step step) : step_(step) {}
  ssize_t Write(int fd, const char* data, std::size_t size) override {
    if (step_ != Step::Write) return WriteCalls::Write(fd, data, size);
    if (written_ == 0) {
      written_ = size / 2;
      return WriteCalls::Write(fd, data, written_);
    }
    errno = ENOSPC;
    return -1;
  }
  int Sync(int fd) override {
    if (step_ != Step::Sync) return WriteCalls::Sync(fd);
    errno = EIO;
    return -1;
  }
  int Rename(const char* from, const char* to) override {
    if (step_ != Step::Rename) return WriteCalls::Rename(from, to);
    errno = EXDEV;
    return -1;
  }

 private:
  Step step_;
  std::size_t written_ = 0;
};

TEST_F(FavouritesTest, saveFailingAtAnyStep_leavesTheOldFavDatWholeAndNoTemporaryFile) {
  Fill(3);
  SaveFavorites(app_dir_, store_);
  const std::string old = FavDat();
  store_.SetPagePath(0, "changed.html");
  for (const auto step : {FailingCalls::Step::Write, FailingCalls::Step::Sync, FailingCalls::Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    FailingCalls calls(step);
    EXPECT_THROW(SaveFavorites(app_dir_, store_, calls), base::IoError);
    EXPECT_EQ(FavDat(), old);
    for (const auto& e : std::filesystem::directory_iterator(course_.root()))
      EXPECT_TRUE(e.path().filename() == "fav.dat" || e.path().filename() == "data") << e.path();
  }
  SaveFavorites(app_dir_, store_);
  EXPECT_EQ(TFavFile{}.PagePath(0), "");
  EXPECT_NE(FavDat(), old) << "a good disk takes the change";
}

// ---- a fav.dat that cannot be loaded ----

// A damaged fav.dat, and the older kept copies beside it.
struct DamagedCase {
  const char* name;
  std::string fav;
  std::vector<std::pair<std::string, std::string>> older;  // kFolder: a folder of that name
  std::vector<std::pair<std::string, std::string>> kept;   // every fav.dat.bad* afterwards
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kFolder = "<folder>";

// The start of a real list: the header and most of one record.
std::string CutShort() {
  std::string bytes(kFavHeaderSize + 300, '\0');
  bytes[4] = 1;
  bytes[kFavHeaderSize] = 11;
  bytes.replace(kFavHeaderSize + 1, 11, "lesson.html");
  return bytes;
}

class DamagedFavDat : public FavouritesTest, public ::testing::WithParamInterface<DamagedCase> {
 protected:
  // Every fav.dat.bad* in the folder, with its bytes; folders as kFolder.
  std::vector<std::pair<std::string, std::string>> Kept() const {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& e : std::filesystem::directory_iterator(course_.root())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("fav.dat.bad", 0) != 0) continue;
      kept.emplace_back(name, e.is_directory() ? kFolder : course_.Read(name));
    }
    std::sort(kept.begin(), kept.end());
    return kept;
  }
};

TEST_P(DamagedFavDat, toldOfAndEmpty_firstSaveKeepsTheOldBytesBesideIt_laterSavesDoNot) {
  const DamagedCase& c = GetParam();
  course_.Write("fav.dat", c.fav);
  for (const auto& [name, bytes] : c.older) {
    if (bytes == kFolder) {
      std::filesystem::create_directory(course_.root() / name);
    } else {
      course_.Write(name, bytes);
    }
  }
  part().LoadFavorites();
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].icon, platform::Icon::Error);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Файл " + course_.app_dir() + "fav.dat короче 54016 байт");
  EXPECT_EQ(store_.bytes, TFavFile{}.bytes) << "favourites start empty";
  EXPECT_EQ(FavDat(), c.fav) << "nothing written before a change";
  EXPECT_EQ(Kept(), c.older);

  Page("a.html", "A");
  AddPage("a.html");
  ASSERT_EQ(FavDat().size(), kFavFileSize);
  EXPECT_EQ(store_.PagePath(0), "a.html");
  EXPECT_EQ(FavDat().substr(At(0), 7),
            "\x06"
            "a.html");
  EXPECT_EQ(Kept(), c.kept);

  part().DeleteFavorite(0);
  EXPECT_EQ(FavDat(), std::string(kFavFileSize, '\0'));
  EXPECT_EQ(Kept(), c.kept) << "the list the program wrote is not kept";
}

INSTANTIATE_TEST_SUITE_P(
    Load, DamagedFavDat,
    ::testing::Values(DamagedCase{"empty", "", {}, {{"fav.dat.bad", ""}}},
                      DamagedCase{"cut_short", CutShort(), {}, {{"fav.dat.bad", CutShort()}}},
                      DamagedCase{"one_byte_short",
                                  std::string(kFavFileSize - 1, '\x11'),
                                  {},
                                  {{"fav.dat.bad", std::string(kFavFileSize - 1, '\x11')}}},
                      DamagedCase{"older_copy_kept_and_numbered_past",
                                  CutShort(),
                                  {{"fav.dat.bad", "older"}},
                                  {{"fav.dat.bad", "older"}, {"fav.dat.bad.1", CutShort()}}},
                      DamagedCase{"two_older_copies",
                                  "",
                                  {{"fav.dat.bad", "first"}, {"fav.dat.bad.1", "second"}},
                                  {{"fav.dat.bad", "first"}, {"fav.dat.bad.1", "second"}, {"fav.dat.bad.2", ""}}},
                      DamagedCase{"same_bytes_kept_already",
                                  CutShort(),
                                  {{"fav.dat.bad", CutShort()}},
                                  {{"fav.dat.bad", CutShort()}}},
                      DamagedCase{"folder_under_the_name",
                                  "x",
                                  {{"fav.dat.bad", kFolder}},
                                  {{"fav.dat.bad", kFolder}, {"fav.dat.bad.1", "x"}}}),
    [](const ::testing::TestParamInfo<DamagedCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(FavouritesTest, loadableFavDat_noMessage_andSavesKeepNoCopy) {
  std::string fav(kFavFileSize, '\0');
  fav[kFavHeaderSize] = 1;
  fav[kFavHeaderSize + 1] = 'b';
  course_.Write("fav.dat", fav + "beyond the block");
  part().LoadFavorites();
  EXPECT_TRUE(platform_.boxes.shown.empty());
  EXPECT_EQ(store_.PagePath(0), "b");
  part().DeleteFavorite(0);
  EXPECT_EQ(FavDat(), std::string(kFavFileSize, '\0'));
  EXPECT_FALSE(course_.Exists("fav.dat.bad"));
}

// A disk that cannot take the copy: nothing is saved over the old file, and
// the next save, with room again, keeps it first.
TEST_F(FavouritesTest, copyThatCannotBeWritten_savesNothing_theNextSaveKeepsItFirst) {
  const std::string damaged(30000, '\x22');
  course_.Write("fav.dat", damaged);
  part().LoadFavorites();
  Page("a.html", "A");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    AddPage("a.html");
  } catch (const base::IoError&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(failed) << "the failure reaches the caller";
  EXPECT_EQ(FavDat(), damaged);
  EXPECT_FALSE(course_.Exists("fav.dat.bad"));

  part().DeleteFavorite(0);
  EXPECT_EQ(course_.Read("fav.dat.bad"), damaged);
  EXPECT_EQ(FavDat().size(), kFavFileSize);
}

struct TitleCase {
  const char* name;
  std::string file;
  std::string title;
  friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class TitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTable, firstLineWithTitleGivesIt) {
  fakes::TempCourse course;
  course.Write("p.html", GetParam().file);
  EXPECT_EQ(LookUpTitle(course.app_dir() + "p.html"), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Title, TitleTable,
    ::testing::Values(
        TitleCase{"page_header", "<? top=a.htm;\r\nTITLE=Present Simple;\r\n?>\r\n", "Present Simple"},
        TitleCase{"blanks_kept", "Title = Past ;\r\n", " Past "},
        TitleCase{"title_element_first_ends_it_empty", "<html><title>Page</title>\r\nTITLE=Later;\r\n", ""},
        TitleCase{"no_title_line", "<p>text</p>\r\n<p>more</p>", ""},
        TitleCase{"semicolon_before_equals", "x;title=y\r\n", ""},
        TitleCase{"no_equals_counts_from_the_start", "subtitle;\r\n", "subtitle"},
        TitleCase{"case_kept", "TiTlE=MiXeD Case;", "MiXeD Case"},
        TitleCase{"cut_to_255", "title=" + std::string(300, 'z') + ";", std::string(255, 'z')},
        TitleCase{"lf_lines", "a=b;\ntitle=LF;\n", "LF"}, TitleCase{"cr_lines", "a=b;\rtitle=CR;\r", "CR"},
        TitleCase{"title_on_the_last_line_without_end", "a\r\ntitle=end;", "end"},
        // A search results page: header and text on one line; its first "="
        // is directly followed by its first ";".
        TitleCase{"one_line_results_page", "<? top=;TITLE=Search; ?><p>hits</p>", ""}),
    [](const ::testing::TestParamInfo<TitleCase>& param_info) { return std::string(param_info.param.name); });

TEST(FavouritesPage, rowsFollowTheRecordNumber_andMissingPagesAreLeftOut) {
  pages::TDovTemplate pattern;
  pattern.prefix = "P";
  pattern.pre_even = "[e DELETE= delete=]";
  pattern.post_even = "(e)";
  pattern.pre_odd_row = "[o]";
  pattern.post_odd_row = "(o Delete=)";
  pattern.postfix = "POSTFIX";
  pattern.empty = "EMPTY";
  TFavFile store;
  store.SetPagePath(0, "u1\\a.html");
  store.SetTitle(0, "A & <b>");
  store.SetPagePath(1, "b.html");
  store.SetPagePath(2, "c.html");
  store.SetTitle(2, "C");

  struct Case {
    const char* name;
    std::vector<std::string> missing;
    std::string text;
  };
  const std::string link_a = "<a href=\"u1\\a.html\" class=\"template_favor_link\">A & <b></a>";
  const std::string link_b = "<a href=\"b.html\" class=\"template_favor_link\">" + W("Без названия") + "</a>";
  const std::string link_c = "<a href=\"c.html\" class=\"template_favor_link\">C</a>";
  const Case cases[] = {
      {"three",
       {},
       "P[e delete=0 delete=]" + link_a + "(e)[o]" + link_b + "(o delete=1)" + "[e delete=2 delete=]" + link_c +
           "(e)"},
      {"middle_missing",
       {"b.html"},
       "P[e delete=0 delete=]" + link_a + "(e)[e delete=2 delete=]" + link_c + "(e)"},
      {"first_missing", {"u1\\a.html"}, "P[o]" + link_b + "(o delete=1)[e delete=2 delete=]" + link_c + "(e)"},
      {"all_missing", {"u1\\a.html", "b.html", "c.html"}, "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto exists = [&](const std::string& path) {
      return std::find(c.missing.begin(), c.missing.end(), path) == c.missing.end();
    };
    EXPECT_EQ(FavouritesPageText(store, pattern, exists), c.text);
  }
  EXPECT_EQ(FavouritesPageText(TFavFile{}, pattern, [](const std::string&) { return true; }), "P");
}

TEST(FavouritesPage, renderWritesOneLine_andLooksForPagesUnderData) {
  fakes::TempCourse course;
  course.Write("data/u1/a.html", "x");
  pages::TDovTemplate pattern;
  pattern.prefix = "<table>";
  pattern.pre_even = "<tr>";
  pattern.post_even = "</tr>";
  TFavFile store;
  store.SetPagePath(0, "u1\\a.html");
  store.SetPagePath(1, "gone.html");
  RenderFavorites(course.app_dir(), store, pattern);
  EXPECT_EQ(course.Read("data/fav.tmp"), "<table><tr><a href=\"u1\\a.html\" class=\"template_favor_link\">" +
                                             W("Без названия") + "</a></tr>\r\n");
  RenderFavorites(course.app_dir(), TFavFile{}, pattern);
  EXPECT_EQ(course.Read("data/fav.tmp"), "<table>\r\n");
}

}  // namespace
}  // namespace tavrel::favourites
