#include "base/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"

namespace tavrel::base {
namespace {

TEST(MessageText, valuesAreCutToTheLimitWithAnEllipsis) {
  EXPECT_EQ(CutForMessage("abc"), "abc");
  EXPECT_EQ(CutForMessage(std::string(100, 'x')), std::string(100, 'x'));
  EXPECT_EQ(CutForMessage(std::string(101, 'x')), std::string(99, 'x') + "\x85");
  EXPECT_EQ(CutForMessage(std::string(50'000'000, '7')).size(), 100u);
  EXPECT_EQ(CutForMessage(W("пятьдесят"), 5), W("пять") + "\x85");
  EXPECT_EQ(CutForMessage("", 5), "");
}

TEST(MessageText, pathsKeepHeadAndFileName) {
  const std::string path = "/home/" + std::string(300, 'k') + "/data/lessons/noun.html";
  const std::string cut = CutPathForMessage(path);
  EXPECT_EQ(cut.size(), kPathQuoteLimit);
  EXPECT_EQ(cut.substr(0, 6), "/home/");
  EXPECT_TRUE(cut.ends_with("/data/lessons/noun.html")) << cut;
  EXPECT_NE(cut.find('\x85'), std::string::npos);
  EXPECT_EQ(CutPathForMessage("/c/fav.dat"), "/c/fav.dat");
}

TEST(MessageText, utf8IsCutBetweenCharacters) {
  const std::string cyrillic = "привет";  // two bytes each
  EXPECT_EQ(CutUtf8ForMessage(cyrillic, 6), cyrillic);
  EXPECT_EQ(CutUtf8ForMessage(cyrillic, 5), "пр...");
  EXPECT_EQ(CutUtf8ForMessage("😀😀😀😀😀", 4), "😀...");
  std::string long_text;
  for (int i = 0; i < 200; ++i) long_text += "ж";
  const std::string cut = CutUtf8ForMessage(long_text);
  EXPECT_EQ(cut.size(), 97u * 2 + 3);
  EXPECT_TRUE(cut.ends_with("ж..."));

  std::string path = "/курс/";
  for (int i = 0; i < 300; ++i) path += "п";
  path += "/noun.html";
  const std::string shown = CutUtf8PathForMessage(path);
  EXPECT_TRUE(shown.starts_with("/курс/")) << shown;
  EXPECT_TRUE(shown.ends_with("/noun.html")) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_TRUE(FromUtf8(shown).has_value()) << "cut inside a character";
}

}  // namespace
}  // namespace tavrel::base
