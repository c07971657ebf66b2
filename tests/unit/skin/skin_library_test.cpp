#include "skin/skin_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "temp_course.h"

namespace tavrel::skin {
namespace {

using fakes::FakeImageDecoder;

std::string LeadIn() { return std::string(kSkinLeadIn, 'x'); }
std::string Entry(const std::string& name, const std::string& data) {
  return std::to_string(name.size()) + "|" + name + std::to_string(data.size()) + "|" + data;
}

TEST(ParseSkinArchive, entriesRunToTheEndOfTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
    std::vector<bool> pictures;
    bool damaged;
  };
  const std::string bmp = FakeImageDecoder::Bitmap(3, 2);
  const Case cases[] = {
      {"lead-in only", LeadIn(), {}, {}, false},
      {"shorter than the lead-in", std::string(100, 'x'), {}, {}, false},
      {"two pictures", LeadIn() + Entry("a.bmp", bmp) + Entry("b.bmp", bmp), {"a.bmp", "b.bmp"},
       {true, true}, false},
      {"the bmp test is case-sensitive", LeadIn() + Entry("Logo.BMP", bmp), {"Logo.BMP"}, {false}, false},
      {"a name without bmp holds no picture", LeadIn() + Entry("notes.txt", "plain"), {"notes.txt"},
       {false}, false},
      {"blanks before a length", LeadIn() + " 5|a.bmp 4|" + bmp, {"a.bmp"}, {true}, false},
      {"a name length past the end takes the rest", LeadIn() + "99|short", {"short"}, {false}, true},
      {"trailing bytes without a bar", LeadIn() + Entry("a.bmp", bmp) + "junk", {"a.bmp", ""},
       {true, false}, true},
      {"a length that is no number", LeadIn() + "x|a.bmp", {""}, {false}, true},
      {"a picture that does not decode", LeadIn() + Entry("a.bmp", bmp) + Entry("bad.bmp", "XX"),
       {"a.bmp", "bad.bmp"}, {true, false}, true},
  };
  for (const Case& c : cases) {
    FakeImageDecoder decoder;
    const SkinArchive archive = ParseSkinArchive(c.bytes, decoder);
    std::vector<std::string> names;
    std::vector<bool> pictures;
    for (const auto& e : archive.entries) {
      names.push_back(e.name);
      pictures.push_back(e.picture != nullptr);
    }
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(pictures, c.pictures) << c.what;
    EXPECT_EQ(archive.damaged, c.damaged) << c.what;
  }
}

platform::PictureRef Picture(int width) {
  auto p = std::make_shared<platform::Picture>();
  p->width = width;
  return p;
}

TEST(LoadSkinImage, caseInsensitiveLookUp_lastMatchWins) {
  const TDovImages images = {{"logo.bmp", Picture(1)}, {"LOGO.bmp", Picture(2)}, {"Logo.BMP", nullptr},
                             {"title.bmp", Picture(3)}};
  platform::Form form("f");
  platform::Control& c = form.Add("c", platform::ControlKind::Image);

  LoadSkinImage(c, "Title.BMP", images);
  ASSERT_TRUE(c.picture());
  EXPECT_EQ(c.picture()->width, 3);
  // The last of the three logo entries has no picture: it clears the control.
  LoadSkinImage(c, "logo.bmp", images);
  EXPECT_EQ(c.picture(), nullptr);
  c.SetPicture(Picture(9));
  LoadSkinImage(c, "missing.bmp", images);
  ASSERT_TRUE(c.picture());
  EXPECT_EQ(c.picture()->width, 9);

  platform::PictureRef holder = Picture(7);
  LoadSkinImage(holder, "TITLE.BMP", images);
  EXPECT_EQ(holder->width, 3);
}

TEST(LoadSkinLibrary, failureIsReported_andWhatWasReadIsKept) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  FakeImageDecoder decoder;
  TDovImages images;
  course.Write("skin.dll", LeadIn() + Entry("a.bmp", FakeImageDecoder::Bitmap(4, 4)) + "7|b.bmp");
  LoadSkinLibrary(course.app_dir(), decoder, boxes, images);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение.");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].picture->width, 4);
  EXPECT_EQ(images[1].name, "b.bmp");
  EXPECT_EQ(images[1].picture, nullptr);
}

TEST(LoadSkinLibrary, missingFile_isReportedWithNoPictures) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  FakeImageDecoder decoder;
  TDovImages images;
  LoadSkinLibrary(course.app_dir(), decoder, boxes, images);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(images.empty());
}

}  // namespace
}  // namespace tavrel::skin
