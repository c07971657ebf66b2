#include "skin/skin_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The budget counts width * height * 4 from the headers, before anything is
// decoded; "BH" pictures of the fake claim their size without pixels.
TEST(ParseSkinArchive, picturesPastTheBudget_areRefusedBeforeDecoding) {
  const std::uint64_t mib128 = 8192ull * 4096 * 4;
  const std::string huge = FakeImageDecoder::Huge(8192, 4096);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    std::uint64_t budget;
    std::size_t kept;         // entries read, the refused one included
    std::size_t decoded;      // pictures the decoder made
    std::uint64_t total;      // decoded bytes kept
    bool past_budget;
  };
  const Case cases[] = {
      {"four of 128 MiB fill the default budget exactly",
       {{"1.bmp", huge}, {"2.bmp", huge}, {"3.bmp", huge}, {"4.bmp", huge}}, kSkinPictureBudget, 4, 4,
       4 * mib128, false},
      {"the fifth goes past it and ends the reading",
       {{"1.bmp", huge}, {"2.bmp", huge}, {"3.bmp", huge}, {"4.bmp", huge}, {"5.bmp", huge},
        {"after.bmp", FakeImageDecoder::Bitmap(1, 1)}},
       kSkinPictureBudget, 5, 4, 4 * mib128, true},
      {"one picture larger than the whole budget",
       {{"a.bmp", FakeImageDecoder::Bitmap(2, 2)}, {"vast.bmp", FakeImageDecoder::Huge(65535, 65535)}},
       kSkinPictureBudget, 2, 1, 16, true},
      {"entries without bmp in the name take nothing",
       {{"a.bmp", FakeImageDecoder::Bitmap(2, 2)}, {"big.txt", huge}, {"b.bmp", FakeImageDecoder::Bitmap(1, 1)}},
       20, 3, 2, 20, false},
      {"a small budget, one byte short", {{"a.bmp", FakeImageDecoder::Bitmap(2, 2)}, {"b.bmp", FakeImageDecoder::Bitmap(1, 1)}},
       19, 2, 1, 16, true},
  };
  for (const Case& c : cases) {
    std::string bytes = LeadIn();
    for (const auto& [name, data] : c.entries) bytes += Entry(name, data);
    FakeImageDecoder decoder;
    const SkinArchive archive = ParseSkinArchive(bytes, decoder, c.budget);
    EXPECT_EQ(archive.entries.size(), c.kept) << c.what;
    EXPECT_EQ(decoder.decoded, static_cast<int>(c.decoded)) << c.what;
    EXPECT_EQ(archive.decoded_total, c.total) << c.what;
    EXPECT_EQ(archive.past_budget, c.past_budget) << c.what;
    EXPECT_EQ(archive.damaged, c.past_budget) << c.what;
    ASSERT_EQ(archive.decoded_sizes.size(), archive.entries.size()) << c.what;
    if (c.past_budget) {
      // The refused entry keeps its name, holds no picture, and tells what
      // it would have taken.
      const SkinImage& refused = archive.entries.back();
      EXPECT_EQ(refused.name, c.entries[c.kept - 1].first) << c.what;
      EXPECT_EQ(refused.picture, nullptr) << c.what;
      EXPECT_EQ(archive.decoded_sizes.back(), *decoder.DecodedBytes(c.entries[c.kept - 1].second))
          << c.what;
      EXPECT_NE(archive.fault.find("past the"), std::string::npos) << archive.fault;
    }
  }
}

// A decoder whose headers do not tell the size is held to the budget by the
// picture it made.
TEST(ParseSkinArchive, pictureLargerThanItsHeadersSaid_isRefusedAfterDecoding) {
  class Vague final : public platform::ImageDecoder {
   public:
    platform::PictureRef DecodeBmp(std::string_view bytes) override { return fake.DecodeBmp(bytes); }
    std::optional<std::uint64_t> DecodedBytes(std::string_view) override { return std::nullopt; }
    FakeImageDecoder fake;
  } decoder;
  const SkinArchive archive =
      ParseSkinArchive(LeadIn() + Entry("a.bmp", FakeImageDecoder::Bitmap(3, 3)), decoder, 35);
  ASSERT_EQ(archive.entries.size(), 1u);
  EXPECT_EQ(archive.entries[0].picture, nullptr);
  EXPECT_TRUE(archive.past_budget);
  EXPECT_EQ(archive.decoded_total, 0u);
}

TEST(LoadSkinLibrary, pastTheBudget_isReportedAsADamagedArchive_andThePicturesBeforeAreKept) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  FakeImageDecoder decoder;
  TDovImages images;
  course.Write("skin.dll", LeadIn() + Entry("a.bmp", FakeImageDecoder::Bitmap(4, 4)) +
                               Entry("vast.bmp", FakeImageDecoder::Huge(65535, 65535)) +
                               Entry("b.bmp", FakeImageDecoder::Bitmap(1, 1)));
  LoadSkinLibrary(course.app_dir(), decoder, boxes, images);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение.");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].picture->width, 4);
  EXPECT_EQ(images[1].name, "vast.bmp");
  EXPECT_EQ(images[1].picture, nullptr);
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
