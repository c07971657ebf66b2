#include "skin/skin_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fakes.h"
#include "platform/bmp_check.h"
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
      {"two pictures",
       LeadIn() + Entry("a.bmp", bmp) + Entry("b.bmp", bmp),
       {"a.bmp", "b.bmp"},
       {true, true},
       false},
      {"the bmp test is case-sensitive", LeadIn() + Entry("Logo.BMP", bmp), {"Logo.BMP"}, {false}, false},
      {"a name without bmp holds no picture",
       LeadIn() + Entry("notes.txt", "plain"),
       {"notes.txt"},
       {false},
       false},
      {"blanks before a length", LeadIn() + " 5|a.bmp 4|" + bmp, {"a.bmp"}, {true}, false},
      {"a name length past the end takes the rest", LeadIn() + "99|short", {"short"}, {false}, true},
      {"trailing bytes without a bar",
       LeadIn() + Entry("a.bmp", bmp) + "junk",
       {"a.bmp", ""},
       {true, false},
       true},
      {"a length that is no number", LeadIn() + "x|a.bmp", {""}, {false}, true},
      {"a picture that does not decode",
       LeadIn() + Entry("a.bmp", bmp) + Entry("bad.bmp", "XX"),
       {"a.bmp", "bad.bmp"},
       {true, false},
       true},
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
  const TDovImages images = {
      {"logo.bmp", Picture(1)}, {"LOGO.bmp", Picture(2)}, {"Logo.BMP", nullptr}, {"title.bmp", Picture(3)}};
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

// The fake's pictures, and "L" + a fake picture whose headers claim 1 x 1
// whatever it decodes to.
class LyingDecoder final : public platform::ImageDecoder {
 public:
  platform::PictureRef DecodeBmp(std::string_view bytes) override {
    return fake.DecodeBmp(Lies(bytes) ? bytes.substr(1) : bytes);
  }
  std::optional<std::uint64_t> DecodedBytes(std::string_view bytes) override {
    return Lies(bytes) ? std::optional<std::uint64_t>(4) : fake.DecodedBytes(bytes);
  }
  static bool Lies(std::string_view bytes) { return !bytes.empty() && bytes[0] == 'L'; }
  FakeImageDecoder fake;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries Small(int count, int side) {
  Entries entries;
  for (int k = 0; k < count; ++k) {
    entries.emplace_back("p" + std::to_string(k) + ".bmp", FakeImageDecoder::Bitmap(side, side));
  }
  return entries;
}

Entries Plus(Entries entries, const Entries& more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

// The budget counts width * height * 4 from the headers, before anything is
// decoded, and holds for what was decoded whatever the headers said; "BH"
// pictures of the fake claim their size without pixels.
TEST(ParseSkinArchive, picturesPastTheBudget_areRefusedBeforeDecoding) {
  // The largest picture the reader makes: 128 MiB.
  const std::string largest = FakeImageDecoder::Huge(8192, 4096);
  const std::uint64_t largest_bytes = 8192ull * 4096 * 4;
  struct Case {
    const char* what;
    Entries entries;
    std::uint64_t budget;
    std::size_t kept;     // entries read, the refused one included
    std::size_t decoded;  // pictures the decoder made
    std::uint64_t total;  // decoded bytes kept
    bool past_budget;
  };
  const Case cases[] = {
      {"within the budget, filling it exactly", Small(3, 2), 48, 3, 3, 48, false},
      {"just over: one byte short", Small(3, 2), 47, 3, 2, 32, true},
      {"the default budget holds the largest picture the reader makes",
       {{"1.bmp", largest}},
       kSkinPictureBudget,
       1,
       1,
       largest_bytes,
       false},
      {"and nothing beside it",
       {{"1.bmp", largest}, {"2.bmp", FakeImageDecoder::Bitmap(1, 1)}, {"after.bmp", largest}},
       kSkinPictureBudget,
       2,
       1,
       largest_bytes,
       true},
      {"a picture larger than the whole budget, after one that fits",
       {{"a.bmp", FakeImageDecoder::Bitmap(2, 2)}, {"vast.bmp", FakeImageDecoder::Huge(65535, 65535)}},
       kSkinPictureBudget,
       2,
       1,
       16,
       true},
      {"a lying header: decoded, found too large, not kept",
       {{"a.bmp", FakeImageDecoder::Bitmap(2, 2)},
        {"liar.bmp", "L" + FakeImageDecoder::Bitmap(3, 3)},
        {"after.bmp", FakeImageDecoder::Bitmap(1, 1)}},
       16 + 35,
       2,
       2,
       16,
       true},
      {"a lying header that still fits",
       {{"liar.bmp", "L" + FakeImageDecoder::Bitmap(3, 3)}},
       36,
       1,
       1,
       36,
       false},
      {"many small pictures add up to the budget",
       Plus(Small(1000, 1), {{"last.bmp", FakeImageDecoder::Bitmap(1, 1)}}), 4000, 1001, 1000, 4000, true},
      {"entries without bmp in the name take nothing",
       {{"a.bmp", FakeImageDecoder::Bitmap(2, 2)},
        {"big.txt", largest},
        {"b.bmp", FakeImageDecoder::Bitmap(1, 1)}},
       20,
       3,
       2,
       20,
       false},
  };
  for (const Case& c : cases) {
    std::string bytes = LeadIn();
    for (const auto& [name, data] : c.entries) bytes += Entry(name, data);
    LyingDecoder decoder;
    const SkinArchive archive = ParseSkinArchive(bytes, decoder, c.budget);
    EXPECT_EQ(archive.entries.size(), c.kept) << c.what;
    EXPECT_EQ(decoder.fake.decoded, static_cast<int>(c.decoded)) << c.what;
    EXPECT_EQ(archive.decoded_total, c.total) << c.what;
    EXPECT_LE(archive.decoded_total, c.budget) << c.what;
    EXPECT_EQ(archive.past_budget, c.past_budget) << c.what;
    EXPECT_EQ(archive.damaged, c.past_budget) << c.what;
    ASSERT_EQ(archive.decoded_sizes.size(), archive.entries.size()) << c.what;
    std::uint64_t kept = 0;
    for (const SkinImage& entry : archive.entries) {
      if (entry.picture) kept += static_cast<std::uint64_t>(entry.picture->width) * entry.picture->height * 4;
    }
    EXPECT_EQ(kept, c.total) << c.what << ": the total is what the pictures kept take";
    if (c.past_budget) {
      // The refused entry keeps its name, holds no picture, and tells what
      // it would have taken.
      const SkinImage& refused = archive.entries.back();
      const std::string& data = c.entries[c.kept - 1].second;
      EXPECT_EQ(refused.name, c.entries[c.kept - 1].first) << c.what;
      EXPECT_EQ(refused.picture, nullptr) << c.what;
      const auto told =
          LyingDecoder::Lies(data) ? decoder.fake.DecodedBytes(data.substr(1)) : decoder.fake.DecodedBytes(data);
      EXPECT_EQ(archive.decoded_sizes.back(), *told) << c.what;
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

// Run-length 8-bit data that ends at once: a kilobyte, most of it palette,
// that the reader would make width * height * 4 bytes of.
std::string EmptyRle8(std::int32_t width, std::int32_t height) {
  std::string b = "BM";
  const auto put = [&b](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  put(offset + 2, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(8, 2);
  put(1, 4);  // RLE8
  put(2, 4);  // the data's size
  put(2835, 4);
  put(2835, 4);
  put(256, 4);
  put(0, 4);
  for (std::uint32_t i = 0; i < 256; ++i) put(i * 0x010101u, 4);
  b += std::string("\0\1", 2);  // end of the picture
  return b;
}

// The program's own bitmap reader, counting what it was asked to decode.
class CountingCheck final : public platform::ImageDecoder {
 public:
  platform::PictureRef DecodeBmp(std::string_view bytes) override {
    ++decoded;
    return check.DecodeBmp(bytes);
  }
  std::optional<std::uint64_t> DecodedBytes(std::string_view bytes) override { return check.DecodedBytes(bytes); }
  // Pixels skipped: a picture let through by mistake takes no memory here.
  platform::BmpCheck check{platform::BmpCheck::Pixels::Skip};
  int decoded = 0;
};

// Real bitmaps of a kilobyte claiming 128 MiB each, after the skin's own
// pictures: the first of them is refused from its headers, undecoded.
TEST(ParseSkinArchive, kilobyteBitmapsClaimingTheBudget_areRefusedFromTheirHeaders) {
  const std::string small = EmptyRle8(40, 30);
  const std::string hostile = EmptyRle8(16384, 2048);
  ASSERT_LT(hostile.size(), 1200u);
  std::string bytes = LeadIn() + Entry("btn.bmp", small);
  for (const char* name : {"frame_b.bmp", "frame_t.bmp", "header_bg.bmp"}) bytes += Entry(name, hostile);
  CountingCheck decoder;
  const SkinArchive archive = ParseSkinArchive(bytes, decoder);
  EXPECT_TRUE(archive.past_budget);
  EXPECT_EQ(decoder.decoded, 1) << "a picture past the budget was decoded";
  ASSERT_EQ(archive.entries.size(), 2u);
  EXPECT_EQ(archive.entries[1].name, "frame_b.bmp");
  EXPECT_EQ(archive.entries[1].picture, nullptr);
  EXPECT_EQ(archive.decoded_sizes[1], 16384ull * 2048 * 4);
  EXPECT_EQ(archive.decoded_total, 40u * 30 * 4);

  // Alone, one of them fits the budget exactly.
  CountingCheck alone;
  EXPECT_FALSE(ParseSkinArchive(LeadIn() + Entry("frame_b.bmp", hostile), alone).damaged);
  EXPECT_EQ(alone.decoded, 1);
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

TEST(LoadSkinLibrary, archiveFarPastTheBudget_isRefusedUnread) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  FakeImageDecoder decoder;
  TDovImages images;
  course.Write("skin.dll", LeadIn() + Entry("a.bmp", FakeImageDecoder::Bitmap(4, 4)));
  // Sparse: a gigabyte on the file's length, nothing on the disk.
  std::filesystem::resize_file(course.root() / "skin.dll", std::uintmax_t{1} << 30);
  LoadSkinLibrary(course.app_dir(), decoder, boxes, images);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение.");
  EXPECT_TRUE(images.empty());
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
