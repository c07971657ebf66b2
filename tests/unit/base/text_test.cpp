#include "base/text.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/error.h"

namespace tavrel::base {
namespace {

TEST(TextPos, findsFirstOccurrenceOneBased) {
  struct Case {
    const char* needle;
    const char* text;
    std::size_t pos;
  };
  const Case cases[] = {
      {"a", "a", 1},  {"b", "abcb", 2},   {"cb", "abcb", 3}, {"x", "abc", 0},
      {"", "abc", 0}, {"abcd", "abc", 0}, {"a", "", 0},      {"\\data\\", "c:\\data\\x", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pos(c.needle, c.text), c.pos) << c.needle << " in " << c.text;
    EXPECT_EQ(Contains(c.text, c.needle), c.pos != 0) << c.needle << " in " << c.text;
  }
}

TEST(TextCopy, clampsIndexAndCount) {
  struct Case {
    long long index;
    long long count;
    const char* expected;
  };
  const Case cases[] = {
      {1, 3, "abc"},  {2, 2, "bc"},           {4, 1, "d"},         {5, 1, ""},         {100, 5, ""},
      {3, 100, "cd"}, {0, 2, "ab"},           {-5, 2, "ab"},       {2, 0, ""},         {2, -1, ""},
      {1, 4, "abcd"}, {1, LLONG_MAX, "abcd"}, {LLONG_MIN, 1, "a"}, {LLONG_MAX, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Copy("abcd", c.index, c.count), c.expected) << c.index << "," << c.count;
  }
  EXPECT_EQ(Copy("", 1, 1), "");
}

// The rule taken literally: search from the start after every replacement.
// Nothing when it would not end within the budget.
std::optional<std::string> ReplaceAllReference(std::string text, const std::string& pattern,
                                               const std::string& replacement) {
  if (pattern.empty()) return text;
  for (int steps = 0; steps < 10000; ++steps) {
    const std::size_t at = text.find(pattern);
    if (at == std::string::npos) return text;
    text.replace(at, pattern.size(), replacement);
    if (text.size() > 4096) return std::nullopt;
  }
  return std::nullopt;
}

TEST(TextReplaceAll, matchesRestartingSearch_onCascadingCases) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"a/b/c", "/", "\\", "a\\b\\c"}, {"aab", "ab", "a", "aa"},
      {"aaab", "ab", "b", "b"},      // each replacement meets the byte on its left
      {"%%2525", "%25", "%", "%%"},  // ... and the bytes on its right
      {"%%2541", "%25", "%", "%%41"},  {"%2%2555", "%25", "%", "%2%55"},
      {"aabb", "ab", "", ""},          {"aabb", "ab", "ba", "bbaa"},  // replacement longer than the pattern
      {"abcabc", "abc", "", ""},       {"xaaaay", "aa", "a", "xay"},
      {"a+b++c", "+", " ", "a b  c"},  {"", "a", "b", ""},
      {"abc", "", "x", "abc"},         {"abc", "abcd", "", "abc"},
      {"abc", "abc", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " -> " + c.replacement);
    ASSERT_EQ(ReplaceAllReference(c.text, c.pattern, c.replacement), c.expected);
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
  }
}

TEST(TextReplaceAll, replacementHoldingPattern_replacesEachOccurrenceOnce) {
  EXPECT_EQ(ReplaceAll("aa", "a", "aa"), "aaaa");
  EXPECT_EQ(ReplaceAll("xabxab", "ab", "abab"), "xababxabab");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "aab"), "aaba");  // non-overlapping, left to right
}

TEST(TextReplaceAll, randomSmallAlphabets_matchReference) {
  std::mt19937 rng(20240611);
  const auto random_word = [&](const std::string& alphabet, std::size_t max_len) {
    std::string s(rng() % (max_len + 1), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  const std::string alphabets[] = {"ab", "abc", "a%2"};
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string& alphabet = alphabets[i % 3];
    const std::string text = random_word(alphabet, 14);
    std::string pattern = random_word(alphabet, 3);
    if (pattern.empty()) pattern = alphabet.substr(0, 1);
    const std::string replacement = random_word(alphabet, 4);
    if (replacement.find(pattern) != std::string::npos) continue;
    const auto expected = ReplaceAllReference(text, pattern, replacement);
    if (!expected) continue;
    ASSERT_EQ(ReplaceAll(text, pattern, replacement), *expected)
        << "text " << text << " pattern " << pattern << " replacement " << replacement;
    ++compared;
  }
  EXPECT_GT(compared, 10000);
}

TEST(TextReplaceAll, longCascade_finishesWithoutRescanning) {
  // Every replacement forms the next occurrence with its neighbours; a search
  // from the start each time would take about n*n steps here.
  const std::size_t n = 200000;
  std::string text(n, '%');
  for (std::size_t i = 0; i < n; ++i) text += "25";
  EXPECT_EQ(ReplaceAll(text, "%25", "%"), std::string(n, '%'));
  EXPECT_EQ(ReplaceAll(std::string(n, 'a') + std::string(n, 'b'), "ab", ""), "");
}

TEST(TextTrim, removesBlanksAndControlsOnly) {
  struct Case {
    std::string text;
    std::string both;
    std::string left;
    std::string right;
  };
  const Case cases[] = {
      {"  x  ", "x", "x  ", "  x"},
      {std::string("\t\r\n\x01\0x y\x1F\x20", 10), "x y", std::string("x y\x1F\x20"),
       std::string("\t\r\n\x01\0x y", 8)},
      {"\xA0x\xFF", "\xA0x\xFF", "\xA0x\xFF", "\xA0x\xFF"},  // high bytes are letters, not blanks
      {" \x7F ", "\x7F", "\x7F ", " \x7F"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.text), c.both) << testing::PrintToString(c.text);
    EXPECT_EQ(TrimLeft(c.text), c.left) << testing::PrintToString(c.text);
    EXPECT_EQ(TrimRight(c.text), c.right) << testing::PrintToString(c.text);
  }
}

struct IntCase {
  const char* value;
  std::size_t max_length;
  std::optional<std::int32_t> expected;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << "'" << c.value << "' cut " << c.max_length; }

class TextParseInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextParseInt, followsIntegerRule) {
  const IntCase& c = GetParam();
  EXPECT_EQ(ParseInt(c.value, c.max_length), c.expected);
}

constexpr std::size_t kAll = std::string_view::npos;

INSTANTIATE_TEST_SUITE_P(
    Table, TextParseInt,
    ::testing::Values(IntCase{"42", kAll, 42}, IntCase{"0", kAll, 0}, IntCase{"007", kAll, 7},
                      IntCase{"   -7", kAll, -7}, IntCase{"+5", kAll, 5}, IntCase{"-0", kAll, 0},
                      IntCase{"2147483647", kAll, 2147483647}, IntCase{"-2147483648", kAll, INT32_MIN},
                      IntCase{"2147483648", kAll, std::nullopt}, IntCase{"-2147483649", kAll, std::nullopt},
                      IntCase{"99999999999999999999999", kAll, std::nullopt}, IntCase{"", kAll, std::nullopt},
                      IntCase{"   ", kAll, std::nullopt}, IntCase{"-", kAll, std::nullopt},
                      IntCase{"+", kAll, std::nullopt}, IntCase{"--1", kAll, std::nullopt},
                      IntCase{"- 1", kAll, std::nullopt}, IntCase{"12 ", kAll, std::nullopt},
                      IntCase{"1a", kAll, std::nullopt}, IntCase{"a1", kAll, std::nullopt},
                      IntCase{"\t1", kAll, std::nullopt}, IntCase{"1\r", kAll, std::nullopt},
                      IntCase{"0x10", kAll, std::nullopt}, IntCase{"$10", kAll, std::nullopt},
                      IntCase{"1.5", kAll, std::nullopt}, IntCase{"1e3", kAll, std::nullopt},
                      // The cut comes first: a longer number is read by its leading digits.
                      IntCase{"12345", 3, 123}, IntCase{"12x", 2, 12}, IntCase{"-2147483648", 5, -2147},
                      IntCase{"99999999999", 9, 999999999}, IntCase{"  12", 2, std::nullopt},
                      IntCase{"5", 0, std::nullopt}, IntCase{"7", 1, 7}),
    // The case number and the value's letters and digits: a valid, stable test name.
    [](const ::testing::TestParamInfo<IntCase>& param_info) {
      std::string name = "n" + std::to_string(param_info.index) + "_";
      for (const char* p = param_info.param.value; *p; ++p) {
        if ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) name += *p;
      }
      return name;
    });

TEST(TextStrToInt, badValue_throwsWithTheValueAsReadAndRussianText) {
  EXPECT_EQ(StrToInt(" -12"), -12);
  struct Case {
    std::string value;
    std::size_t max_length;
    std::string kept;  // the value the error carries
  };
  const Case cases[] = {
      {"12x", kAll, "12x"},
      {"abcdef", 3, "abc"},
      {"", kAll, ""},
      {W("пять"), kAll, W("пять")},
  };
  for (const Case& c : cases) {
    try {
      StrToInt(c.value, c.max_length);
      ADD_FAILURE() << "no error for " << c.value;
    } catch (const ConvertError& e) {
      EXPECT_EQ(e.kind(), ConvertError::Kind::Integer);
      EXPECT_EQ(e.value(), c.kept);
      EXPECT_EQ(std::string(e.what()), W("Значение '") + c.kept + W("' не является целым числом"));
    }
  }
}

TEST(TextStrToInt, hugeValue_isQuotedCutToAHundredCharacters) {
  const std::string digits(50'000'000, '7');
  try {
    StrToInt(digits + "x");
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    const std::string text = e.what();
    EXPECT_LT(text.size(), 200u);
    EXPECT_NE(text.find("'" + std::string(99, '7') + "\x85'"), std::string::npos);
    EXPECT_EQ(e.value().size(), digits.size() + 1);
  }
}

}  // namespace
}  // namespace tavrel::base
