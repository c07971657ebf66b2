// tavrel-tool as a course author runs it: real files in a temporary folder,
// the built executable, its exit code, stdout and stderr.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 400004;
constexpr std::size_t kWords = 10001;

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-tool-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }

  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  // Encodes `text`, expecting success, and returns the file.
  std::string Encode(const std::string& text, bool raw) {
    Write("in.txt", text);
    std::vector<std::string> args = {"cfg", "encode"};
    if (raw) args.push_back("--raw");
    args.insert(args.end(), {Path("in.txt"), Path("out.cfg")});
    const RunResult r = RunTool(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    return Read("out.cfg");
  }

  RunResult Decode(bool raw) {
    std::vector<std::string> args = {"cfg", "decode"};
    if (raw) args.push_back("--raw");
    args.push_back(Path("out.cfg"));
    return RunTool(args);
  }

  fs::path dir_;
};

std::int32_t WordAt(const std::string& file, std::size_t i) {
  std::uint32_t u = 0;
  for (int b = 3; b >= 0; --b)
    u = (u << 8) | static_cast<unsigned char>(file[i * 4 + static_cast<std::size_t>(b)]);
  return static_cast<std::int32_t>(u);
}

std::string LittleEndian(std::int32_t w) {
  const auto u = static_cast<std::uint32_t>(w);
  return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
          static_cast<char>(u >> 24)};
}

// --- cfg encode / decode -------------------------------------------------

TEST_F(ToolTest, RawRoundTrip_keepsEveryByteExceptLineEnds) {
  std::string all;
  for (int b = 1; b <= 255; ++b) {
    if (b != '\r' && b != '\n') all += static_cast<char>(b);
  }
  // Three lines with the three kinds of line end; the last one has none.
  const std::string one = all.substr(0, 80), two = all.substr(80, 80), three = all.substr(160);
  const std::string file = Encode(one + "\r\n" + two + "\n" + three, true);
  EXPECT_EQ(file.size(), kFileSize);

  const RunResult r = Decode(true);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, one + "\n" + two + "\n" + three + "\n");

  // The same lines ending in a bare CR come out the same.
  Encode(one + "\r" + two + "\r" + three + "\r", true);
  EXPECT_EQ(Decode(true).out, one + "\n" + two + "\n" + three + "\n");
}

TEST_F(ToolTest, Utf8RoundTrip_russianTextComesBackAsUtf8) {
  const std::string text =
      "; Курс «Части речи»\r\n"
      "SKIN1=Классический,classic.css,classic_big.css\r\n"
      "SEARCH_halign=с\n"
      "Ёжик съел 5 € — и всё.";
  const std::string file = Encode(text, false);
  EXPECT_EQ(file.size(), kFileSize);
  // One word per character, not per UTF-8 byte: line 1 takes 19 + 1 words,
  // line 2 46 + 1, so the "с" (0xF1) after "SEARCH_halign=" is word 81.
  EXPECT_EQ(WordAt(file, 81), 0xF1 * 0xF1 + 17 * 81 + 13);

  const RunResult r = Decode(false);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "; Курс «Части речи»\n"
            "SKIN1=Классический,classic.css,classic_big.css\n"
            "SEARCH_halign=с\n"
            "Ёжик съел 5 € — и всё.\n");
}

TEST_F(ToolTest, Encode_storesHandComputedWordsAndZeroTail) {
  // "Я" is 0xDF = 223 in Windows-1251.
  const std::string file = Encode("Я=1\nb\n", false);
  ASSERT_EQ(file.size(), kFileSize);
  EXPECT_EQ(WordAt(file, 0), 223 * 223 + 0 + 13);
  EXPECT_EQ(WordAt(file, 1), 61 * 61 + 17 + 13);
  EXPECT_EQ(WordAt(file, 2), 49 * 49 + 34 + 13);
  EXPECT_LE(WordAt(file, 3) - 13 - 17 * 3, 0) << "line end";
  EXPECT_EQ(WordAt(file, 4), 98 * 98 + 68 + 13);
  EXPECT_LE(WordAt(file, 5) - 13 - 17 * 5, 0) << "line end";
  EXPECT_EQ(file.find_first_not_of('\0', 6 * 4), std::string::npos) << "the rest is zero";
}

TEST_F(ToolTest, Encode_emptyLinesVanishOnDecoding) {
  Encode("\na\r\n\r\n\nb\n\n", false);
  EXPECT_EQ(Decode(false).out, "a\nb\n");
}

TEST_F(ToolTest, Encode_byteOrderMarkIsDroppedInUtf8Only) {
  Encode("\xEF\xBB\xBFMAINFORM_width=1100\n", false);
  EXPECT_EQ(Decode(true).out, "MAINFORM_width=1100\n");
  Encode("\xEF\xBB\xBFx\n", true);
  EXPECT_EQ(Decode(true).out, "\xEF\xBB\xBFx\n");
}

struct CapacityCase {
  const char* name;
  std::vector<std::string> lines;  // UTF-8, each written with "\n"
  std::size_t words;
};

// Its name alone, so the listed test names stay the same from build to build.
void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.name; }

class CapacityTest : public ToolTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, FitsUpToTenThousandAndOneWords) {
  const CapacityCase& c = GetParam();
  std::string text;
  for (const std::string& line : c.lines) text += line + "\n";
  Write("in.txt", text);
  const RunResult r = RunTool({"cfg", "encode", Path("in.txt"), Path("out.cfg")});
  EXPECT_EQ(r.out, "");
  if (c.words <= kWords) {
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Read("out.cfg").size(), kFileSize);
    // Even the line whose end is the very last word read comes back.
    std::string expected;
    for (const std::string& line : c.lines) {
      if (!line.empty()) expected += line + "\n";
    }
    EXPECT_EQ(Decode(false).out, expected);
  } else {
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("needs " + std::to_string(c.words) + " words"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("out.cfg"));
    EXPECT_EQ(EntryCount(), 1u) << "no temporary file left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tool, CapacityTest,
    ::testing::Values(CapacityCase{"OneLineExactlyFull", {std::string(10000, 'x')}, 10001},
                      CapacityCase{"OneLineOneTooMany", {std::string(10001, 'x')}, 10002},
                      CapacityCase{"TwoLinesExactlyFull", {std::string(4999, 'a'), std::string(5000, 'b')}, 10001},
                      CapacityCase{"EmptyLineTakesAWord", {std::string(9999, 'x'), ""}, 10001},
                      CapacityCase{"TwoEmptyLinesTooMany", {std::string(9999, 'x'), "", ""}, 10002},
                      [] {
                        // 10000 Cyrillic letters are 20000 bytes of UTF-8 but 10000 words.
                        std::string ya;
                        for (int k = 0; k < 10000; ++k) ya += "я";
                        return CapacityCase{"CyrillicCountsCharacters", {ya}, 10001};
                      }()),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct BadTextCase {
  const char* name;
  std::string text;
  bool raw;
  std::vector<std::string> message;  // all must appear on stderr
};

// Its name alone, so the listed test names stay the same from build to build.
void PrintTo(const BadTextCase& c, std::ostream* out) { *out << c.name; }

class BadTextTest : public ToolTest, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(BadTextTest, Encode_refusesAndWritesNothing) {
  const BadTextCase& c = GetParam();
  Write("in.txt", c.text);
  std::vector<std::string> args = {"cfg", "encode"};
  if (c.raw) args.push_back("--raw");
  args.insert(args.end(), {Path("in.txt"), Path("out.cfg")});
  const RunResult r = RunTool(args);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  for (const std::string& part : c.message) {
    EXPECT_NE(r.err.find(part), std::string::npos) << "missing '" << part << "' in: " << r.err;
  }
  EXPECT_FALSE(Exists("out.cfg"));
  EXPECT_EQ(EntryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, BadTextTest,
    ::testing::Values(
        BadTextCase{"ChineseCharacter", "a=1\r\nb=中\n", false, {"line 2, column 3", "中", "U+4E2D"}},
        BadTextCase{"Emoji", "x\n\nпривет 😀\n", false, {"line 3, column 8", "U+1F600"}},
        BadTextCase{"InvalidByte", "ok\nbad\xFF\n", false, {"line 2, column 4", "invalid UTF-8", "0xFF"}},
        BadTextCase{"CutSequence", "Я\xD0", false, {"line 1, column 2", "invalid UTF-8"}},
        BadTextCase{"OverlongSlash", "\xC0\xAF", false, {"invalid UTF-8"}},
        BadTextCase{"NulUtf8", "a\n" + std::string("b\0c", 3), false, {"line 2, column 2", "NUL"}},
        BadTextCase{"NulRaw", std::string("\xDF\0", 2), true, {"line 1, column 2", "NUL"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ToolTest, Encode_missingTextOrOutputFolderFailsCleanly) {
  RunResult r = RunTool({"cfg", "encode", Path("absent.txt"), Path("out.cfg")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("absent.txt: no such file"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("out.cfg"));

  Write("in.txt", "a\n");
  r = RunTool({"cfg", "encode", Path("in.txt"), Path("no/such/folder/out.cfg")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("out.cfg"), std::string::npos) << r.err;
}

TEST_F(ToolTest, Encode_failureLeavesAnEarlierOutputUntouched) {
  Write("out.cfg", "old");
  Write("in.txt", "中\n");
  const RunResult r = RunTool({"cfg", "encode", Path("in.txt"), Path("out.cfg")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(Read("out.cfg"), "old");
}

TEST_F(ToolTest, Decode_readsOnlyTheRecordAndIgnoresTheTail) {
  std::string file;
  const std::string ok = "ok";
  for (std::size_t i = 0; i < ok.size(); ++i) {
    file += LittleEndian(static_cast<std::int32_t>(ok[i] * ok[i] + 17 * i + 13));
  }
  file.resize(kFileSize, '\0');
  // Characters past the record are never read.
  file += LittleEndian(65 * 65 + 17 * 100001 + 13) + LittleEndian(0);
  Write("out.cfg", file);
  const RunResult r = Decode(false);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "ok\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(ToolTest, Decode_allLineEndsPrintsNothing) {
  Write("out.cfg", std::string(kFileSize, '\0'));
  const RunResult r = Decode(false);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(ToolTest, Decode_shortEmptyOrMissingFileIsAnError) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    std::size_t size;
    const char* message;
  };
  for (const Case& c : {Case{"short", "", kFileSize - 1, "400003 bytes"}, Case{"empty", "", 0, "0 bytes"},
                        Case{"missing", nullptr, 0, "no such file"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(Path("out.cfg"));
    if (c.content) Write("out.cfg", std::string(c.size, 'A'));
    for (bool raw : {false, true}) {
      const RunResult r = Decode(raw);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

TEST_F(ToolTest, Decode_unassignedByteNeedsRaw) {
  Encode("a\x98z\n", true);
  RunResult r = Decode(false);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("0x98"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--raw"), std::string::npos) << r.err;
  r = Decode(true);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "a\x98z\n");
}

// --- text encode / decode ------------------------------------------------

TEST_F(ToolTest, Text_encodeGivesWindows1251AndKeepsLineEnds) {
  Write("page.html", "\xEF\xBB\xBF<? title=Привет; ?>\r\nЁ€\nя\r");
  RunResult r = RunTool({"text", "encode", Path("page.html"), Path("page.1251")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(Read("page.1251"), "<? title=\xCF\xF0\xE8\xE2\xE5\xF2; ?>\r\n\xA8\x88\n\xFF\r");

  r = RunTool({"text", "decode", Path("page.1251"), Path("back.html")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Read("back.html"), "<? title=Привет; ?>\r\nЁ€\nя\r");
}

TEST_F(ToolTest, Text_refusalsWriteNothing) {
  struct Case {
    const char* command;
    std::string input;
    const char* message;
  };
  for (const Case& c :
       {Case{"encode", "ok\r\nok\r\nтекст 中", "line 3, column 7"}, Case{"encode", "\xE0\xE1", "invalid UTF-8"},
        Case{"decode", "ok\n\xE0\x98", "line 2, column 2"}}) {
    SCOPED_TRACE(c.input);
    Write("in", c.input);
    const RunResult r = RunTool({"text", c.command, Path("in"), Path("out")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("out"));
  }
  const RunResult r = RunTool({"text", "encode", Path("absent"), Path("out")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
}

// --- usage -----------------------------------------------------------------

TEST(ToolUsage, WrongArgumentsGiveUsageOnStderrAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"cfg"},
      {"cfg", "encode", "only-one"},
      {"cfg", "encode", "a", "b", "c"},
      {"cfg", "decode"},
      {"cfg", "decode", "a", "b"},
      {"cfg", "squash", "a"},
      {"cfg", "decode", "--bogus", "a"},
      {"text"},
      {"text", "encode", "a"},
      {"text", "encode", "--raw", "a", "b"},
      {"text", "rot13", "a", "b"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    const RunResult r = RunTool(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
  }
}

TEST(ToolUsage, HelpGoesToStdoutAndExitsZero) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  for (const Case& c :
       {Case{{"--help"}, "cfg"}, Case{{"--help"}, "text"}, Case{{"cfg", "--help"}, "Empty lines vanish"},
        Case{{"cfg", "encode", "--help"}, "--raw"}, Case{{"text", "--help"}, "text encode IN OUT"}}) {
    SCOPED_TRACE(c.mentions);
    const RunResult r = RunTool(c.args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Usage"), std::string::npos);
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace tavrel::e2e
