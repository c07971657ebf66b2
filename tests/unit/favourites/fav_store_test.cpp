#include "favourites/fav_store.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "temp_course.h"

namespace tavrel::favourites {
namespace {

std::string Record(const std::string& path, const std::string& added, const std::string& title, char video) {
  std::string r(kFavRecordSize, '\0');
  r[0] = static_cast<char>(path.size());
  r.replace(1, path.size(), path);
  r[256] = static_cast<char>(added.size());
  r.replace(257, added.size(), added);
  r[276] = static_cast<char>(title.size());
  r.replace(277, title.size(), title);
  r[532] = video;
  return r;
}

TEST(AddedAtText, dayMonthYearAndTime_nineteenBytesWhateverTheMoment) {
  struct Case {
    platform::LocalTime at;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 12, 25, 23, 2, 26}, "25.12.2026 23:02:26"},
      {{2027, 1, 2, 3, 4, 5}, "02.01.2027 03:04:05"},  // every field padded
      {{2026, 6, 30, 0, 0, 0}, "30.06.2026 00:00:00"},
      {{999, 3, 1, 12, 30, 59}, "01.03.0999 12:30:59"},
      {{12345, 123, -4, 24, 60, 61}, "00.99.9999 24:60:61"},  // a clock gone wrong
  };
  for (const Case& c : cases) {
    const std::string text = AddedAtText(c.at);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), 19u) << text;
  }
}

TEST(LoadFavorites, readsTheFirstBlock_fieldsAtTheirOffsets) {
  fakes::TempCourse course;
  std::string file(kFavHeaderSize, '\0');
  file[4] = 0x02;
  file[5] = 0x01;
  file += Record("lesson1\\a.html", "24.12.2026 10:00:00", "Title", 0);
  file += Record("video\\b.avi", "", "", 1);
  file.resize(kFavFileSize, '\0');
  file += "bytes beyond the block";
  course.Write("fav.dat", file);

  TFavFile store;
  LoadFavorites(course.app_dir(), store);
  EXPECT_EQ(store.TextStyle(), 0x0102);
  EXPECT_EQ(store.PagePath(0), "lesson1\\a.html");
  EXPECT_EQ(store.AddedAt(0), "24.12.2026 10:00:00");
  EXPECT_EQ(store.Title(0), "Title");
  EXPECT_EQ(store.VideoFlag(1), 1);
  EXPECT_TRUE(store.IsFree(2));
  EXPECT_TRUE(store.IsFree(100));
}

TEST(LoadFavorites, lengthsAboveTheFieldSize_readOnlyTheField) {
  fakes::TempCourse course;
  std::string file(kFavFileSize, '\0');
  file[kFavHeaderSize + 256] = static_cast<char>(200);  // added-at holds at most 19
  file.replace(kFavHeaderSize + 257, 19, std::string(19, 'x'));
  course.Write("fav.dat", file);
  TFavFile store;
  LoadFavorites(course.app_dir(), store);
  EXPECT_EQ(store.AddedAt(0), std::string(19, 'x'));
}

TEST(LoadFavorites, noFile_leavesTheEmptyBlock) {
  fakes::TempCourse course;
  TFavFile store;
  LoadFavorites(course.app_dir(), store);
  EXPECT_EQ(store.bytes, TFavFile{}.bytes);
}

TEST(LoadFavorites, shortFile_isAnErrorAndChangesNothing) {
  for (std::size_t size : {std::size_t{0}, std::size_t{183}, kFavFileSize - 1}) {
    fakes::TempCourse course;
    course.Write("fav.dat", std::string(size, '\x7f'));
    TFavFile store;
    store.SetTextStyle(5);
    EXPECT_THROW(LoadFavorites(course.app_dir(), store), base::IoError) << size;
    EXPECT_EQ(store.TextStyle(), 5) << size;
  }
}

}  // namespace
}  // namespace tavrel::favourites
