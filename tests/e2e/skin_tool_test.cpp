// tavrel-tool skin as a course author runs it: archives written byte by byte
// in a temporary folder, the built executable, its exit code and output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLeadIn = 39716;

void Put32(std::string& b, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A 24-bit bitmap of one colour, as a paint program writes it.
std::string Bitmap(int width, int height, std::uint32_t rgb) {
  const int row = (width * 3 + 3) / 4 * 4;
  std::string b = "BM";
  Put32(b, static_cast<std::uint32_t>(54 + row * height));
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  b += std::string("\x01\x00\x18\x00", 4);
  b.append(24, '\0');
  for (int y = 0; y < height; ++y) {
    std::string line;
    for (int x = 0; x < width; ++x) {
      line += static_cast<char>(rgb & 0xFF);
      line += static_cast<char>((rgb >> 8) & 0xFF);
      line += static_cast<char>((rgb >> 16) & 0xFF);
    }
    line.resize(static_cast<std::size_t>(row), '\0');
    b += line;
  }
  return b;
}

std::string Entry(const std::string& name, const std::string& data) {
  return std::to_string(name.size()) + "|" + name + std::to_string(data.size()) + "|" + data;
}

// The budget the program allows the decoded pictures of one archive.
constexpr std::uint64_t kBudget = 128ull << 20;

// The listing's last line.
std::string Total(std::size_t entries, std::uint64_t data, std::uint64_t decoded) {
  return "total: " + std::to_string(entries) + " entries, " + std::to_string(data) + " bytes of data, " +
         std::to_string(decoded) + " bytes decoded of the " + std::to_string(kBudget) + " allowed";
}

// A run-length 8-bit bitmap of width x height whose data ends at once: a
// few hundred bytes that the program would decode into width * height * 4.
std::string EmptyRle8(int width, int height) {
  std::string b = "BM";
  const std::uint32_t offset = 54 + 256 * 4;
  Put32(b, offset + 2);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  b += std::string("\x01\x00\x08\x00", 4);
  Put32(b, 1);  // RLE8
  Put32(b, 2);  // image size: the end-of-bitmap mark
  b.append(16, '\0');
  b.append(256 * 4, '\0');
  b += std::string("\x00\x01", 2);
  return b;
}

std::string LeadIn() { return std::string(kLeadIn, '\0'); }

class SkinToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-skin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "in");
    fs::create_directory(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / fs::u8path(name)).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(fs::u8path(Path(name)), std::ios::binary) << bytes;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(fs::u8path(Path(name)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Names in a folder, UTF-8.
  std::set<std::string> Names(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / folder)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  RunResult List(const std::string& archive = "skin.dll") { return RunTool({"skin", "list", Path(archive)}); }
  RunResult Unpack(const std::string& archive = "skin.dll") {
    return RunTool({"skin", "unpack", Path(archive), Path("out")});
  }

  fs::path dir_;
};

// --- list -----------------------------------------------------------------

TEST_F(SkinToolTest, list_leadInAlone_hasNoEntries) {
  Write("skin.dll", LeadIn());
  const RunResult r = List();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Total(0, 0, 0) + "\n");
  EXPECT_EQ(r.err, "");

  // Shorter still, the program reads nothing and reports nothing either;
  // the author is told.
  Write("skin.dll", LeadIn().substr(1));
  const RunResult short_file = List();
  EXPECT_EQ(short_file.exit_code, 0) << short_file.err;
  EXPECT_EQ(short_file.out, Total(0, 0, 0) + "\n");
  EXPECT_NE(short_file.err.find("is 39715 bytes long, shorter than the lead-in"), std::string::npos)
      << short_file.err;
}

TEST_F(SkinToolTest, list_showsNameSizeAndWhetherTheProgramHoldsAPicture) {
  const std::string logo = Bitmap(3, 2, 0x804020);
  Write("skin.dll", LeadIn() + Entry("logo.bmp", logo) + Entry("Logo.BMP", logo) + Entry("readme.txt", "hello") +
                        Entry("\xD4\xEE\xED.bmp", Bitmap(1, 1, 0)) + Entry("tab\there.txt", ""));
  const RunResult r = List();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The test for "bmp" is case-sensitive: Logo.BMP holds no picture. A
  // Windows-1251 name comes out in UTF-8, a tab escaped.
  // The decoded size counts four bytes a pixel whatever the depth.
  EXPECT_EQ(r.out, "logo.bmp\t" + std::to_string(logo.size()) +
                       "\t24\tpicture\n"
                       "Logo.BMP\t" +
                       std::to_string(logo.size()) +
                       "\t0\tno picture (name lacks bmp)\n"
                       "readme.txt\t5\t0\tno picture (name lacks bmp)\n"
                       "Фон.bmp\t58\t4\tpicture\n"
                       "tab\\x09here.txt\t0\t0\tno picture (name lacks bmp)\n" +
                       Total(5, 2 * logo.size() + 5 + 58, 28) + "\n");
  EXPECT_EQ(r.err, "");
}

struct DamagedCase {
  const char* name;
  std::string tail;                // after one good entry, "good.bmp"
  std::string listed;              // the damaged entry's line
  std::string fault;               // part of the message on stderr
  std::vector<std::string> files;  // what unpack writes
};

// Its name alone, so the listed test names stay the same from build to build.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedArchiveTest : public SkinToolTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedArchiveTest, entriesBeforeTheFaultAreListedAndUnpacked) {
  const DamagedCase& c = GetParam();
  const std::string good = Bitmap(2, 2, 0x00FF00);
  Write("skin.dll", LeadIn() + Entry("good.bmp", good) + c.tail);

  const RunResult listed = List();
  EXPECT_EQ(listed.exit_code, 1);
  EXPECT_EQ(listed.out.substr(0, listed.out.rfind("total: ")),
            "good.bmp\t" + std::to_string(good.size()) + "\t16\tpicture\n" + c.listed);
  EXPECT_NE(listed.err.find("damaged at entry 2: "), std::string::npos) << listed.err;
  EXPECT_NE(listed.err.find(c.fault), std::string::npos) << listed.err;

  const RunResult unpacked = Unpack();
  EXPECT_EQ(unpacked.exit_code, 1);
  EXPECT_NE(unpacked.err.find(c.fault), std::string::npos) << unpacked.err;
  EXPECT_EQ(Names("out"), std::set<std::string>(c.files.begin(), c.files.end()));
  EXPECT_EQ(Read("out/good.bmp"), good);
}

INSTANTIATE_TEST_SUITE_P(
    SkinTool, DamagedArchiveTest,
    ::testing::Values(
        // The name takes the rest of the file; the data length is missing.
        DamagedCase{"NameLengthPastTheEnd", "50|short", "short\t0\t0\tdamaged\n", "no \"|\"", {"good.bmp"}},
        DamagedCase{"TrailingBytesWithoutBar", "junk", "\t0\t0\tdamaged\n", "no \"|\"", {"good.bmp"}},
        DamagedCase{"LengthNotANumber", "4x|name", "\t0\t0\tdamaged\n", "is not a number", {"good.bmp"}},
        // Its data was read whole, so it is unpacked for the author to see;
        // the entry after it is never reached.
        DamagedCase{"BitmapThatCannotBeDecoded",
                    Entry("bad.bmp", "BM-not-a-bitmap") + Entry("after.txt", "x"),
                    "bad.bmp\t15\t0\tdamaged\n",
                    "\"bad.bmp\" cannot be decoded",
                    {"good.bmp", "bad.bmp"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SkinToolTest, list_picturesPastTheBudget_areFlaggedWhereTheProgramRefusesThem) {
  // One picture of 128 MiB decoded fills the budget exactly; the second
  // goes past it and ends the reading, as a damaged picture would.
  const std::string huge = EmptyRle8(8192, 4096);
  const std::uint64_t each = 8192ull * 4096 * 4;
  std::string archive = LeadIn();
  for (int k = 1; k <= 2; ++k) archive += Entry("huge" + std::to_string(k) + ".bmp", huge);
  archive += Entry("after.bmp", Bitmap(1, 1, 0));
  Write("skin.dll", archive);

  const RunResult r = List();
  EXPECT_EQ(r.exit_code, 1);
  std::string expected;
  for (int k = 1; k <= 2; ++k) {
    expected += "huge" + std::to_string(k) + ".bmp\t" + std::to_string(huge.size()) + "\t" + std::to_string(each) +
                (k < 2 ? "\tpicture\n" : "\tdamaged\n");
  }
  expected +=
      Total(2, 2 * huge.size(), each) + "; PAST THE BUDGET at entry 2: the program refuses it as damaged\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.err.find("damaged at entry 2: picture \"huge2.bmp\" would take 134217728 bytes "
                       "decoded, past the 134217728 bytes"),
            std::string::npos)
      << r.err;

  // One picture fewer fits.
  Write("skin.dll", LeadIn() + Entry("huge1.bmp", huge));
  const RunResult fits = List();
  EXPECT_EQ(fits.exit_code, 0) << fits.err;
  EXPECT_NE(fits.out.find(Total(1, huge.size(), each) + "\n"), std::string::npos) << fits.out;
}

// --- unpack -----------------------------------------------------------------

TEST_F(SkinToolTest, unpack_sameNameInAnyCase_theLaterWinsAsInTheProgram) {
  const std::string first = Bitmap(1, 1, 0xFF0000), second = Bitmap(2, 1, 0x0000FF);
  Write("skin.dll", LeadIn() + Entry("logo.bmp", first) + Entry("a.txt", "a") + Entry("LOGO.bmp", second));
  const RunResult r = Unpack();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Names("out"), (std::set<std::string>{"LOGO.bmp", "a.txt"}));
  EXPECT_EQ(Read("out/LOGO.bmp"), second);
  EXPECT_NE(r.err.find("\"logo.bmp\" (entry 1) is hidden by \"LOGO.bmp\" (entry 3)"), std::string::npos) << r.err;
}

TEST_F(SkinToolTest, unpack_namesThatAreNoPlainFileName_writeNothing) {
  const std::vector<std::string> names = {
      "../up.txt", "..", ".", "sub/x.txt", "sub\\x.txt", "/abs.txt", "C:\\x.txt", std::string("nul\0.txt", 8), ""};
  for (const std::string& name : names) {
    // A good entry first: nothing at all may be written.
    Write("skin.dll", LeadIn() + Entry("first.txt", "1") + Entry(name, "data"));
    const RunResult r = Unpack();
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_TRUE(Names("out").empty()) << name;
  }
  EXPECT_EQ(Names("").count("up.txt"), 0u);
}

TEST_F(SkinToolTest, unpack_namesDifferingInCyrillicCaseOnly_areRefused) {
  // "Фон" and "фон": two entries for the program, one file in a folder.
  Write("skin.dll", LeadIn() + Entry("\xD4\xEE\xED.txt", "1") + Entry("\xF4\xEE\xED.txt", "2"));
  const RunResult r = Unpack();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Cyrillic"), std::string::npos) << r.err;
  EXPECT_TRUE(Names("out").empty());
}

// --- pack -------------------------------------------------------------------

TEST_F(SkinToolTest, packListUnpack_roundTripIsByteExact) {
  const std::map<std::string, std::string> files = {
      {"a.bmp", Bitmap(5, 3, 0x336699)},
      {"notes.txt", std::string("line\r\n|bar|\0end", 15)},
      {"pipe|name.txt", "a name may hold a bar"},
      {"Фон.bmp", Bitmap(2, 7, 0xF0E0D0)},
      {"empty.txt", ""},
  };
  for (const auto& [name, data] : files) Write("in/" + name, data);
  fs::create_directory(dir_ / "in" / "folder");

  const RunResult packed = RunTool({"skin", "pack", Path("in"), Path("skin.dll")});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(packed.out + packed.err, "");

  // Name order by Windows-1251 bytes, Cyrillic after Latin; the folder is
  // no entry.
  const std::string archive = Read("skin.dll");
  ASSERT_GE(archive.size(), kLeadIn);
  EXPECT_EQ(archive.rfind("Tavrel skin archive", 0), 0u);
  EXPECT_EQ(archive.substr(kLeadIn), Entry("a.bmp", files.at("a.bmp")) + Entry("empty.txt", "") +
                                         Entry("notes.txt", files.at("notes.txt")) +
                                         Entry("pipe|name.txt", files.at("pipe|name.txt")) +
                                         Entry("\xD4\xEE\xED.bmp", files.at("Фон.bmp")));

  const RunResult listed = List();
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  std::uint64_t all_data = 0;
  for (const auto& [name, bytes] : files) all_data += bytes.size();
  EXPECT_EQ(listed.out, "a.bmp\t" + std::to_string(files.at("a.bmp").size()) +
                            "\t60\tpicture\n"
                            "empty.txt\t0\t0\tno picture (name lacks bmp)\n"
                            "notes.txt\t15\t0\tno picture (name lacks bmp)\n"
                            "pipe|name.txt\t21\t0\tno picture (name lacks bmp)\n"
                            "Фон.bmp\t" +
                            std::to_string(files.at("Фон.bmp").size()) + "\t56\tpicture\n" +
                            Total(5, all_data, 116) + "\n");

  const RunResult unpacked = Unpack();
  EXPECT_EQ(unpacked.exit_code, 0) << unpacked.err;
  std::set<std::string> expected;
  for (const auto& [name, data] : files) {
    expected.insert(name);
    EXPECT_EQ(Read("out/" + name), data) << name;
  }
  EXPECT_EQ(Names("out"), expected);
}

TEST_F(SkinToolTest, pack_namesGiven_packsOnlyThoseInTheirOrder) {
  Write("in/b.bmp", Bitmap(1, 1, 1));
  Write("in/a.bmp", Bitmap(1, 1, 2));
  Write("in/draw.sh", "#!/bin/sh\n");
  const RunResult r = RunTool({"skin", "pack", Path("in"), Path("skin.dll"), "b.bmp", "a.bmp"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Read("skin.dll").substr(kLeadIn), Entry("b.bmp", Bitmap(1, 1, 1)) + Entry("a.bmp", Bitmap(1, 1, 2)));
}

TEST_F(SkinToolTest, pack_intoItsOwnFolder_leavesTheOldArchiveOut) {
  Write("in/a.bmp", Bitmap(1, 1, 1));
  ASSERT_EQ(RunTool({"skin", "pack", Path("in"), Path("in/skin.dll")}).exit_code, 0);
  const std::string first = Read("in/skin.dll");
  const RunResult again = RunTool({"skin", "pack", Path("in"), Path("in/skin.dll")});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(Read("in/skin.dll"), first);
}

TEST_F(SkinToolTest, pack_nameLackingLowerCaseBmp_isPackedWithAWarning) {
  Write("in/Logo.BMP", Bitmap(1, 1, 1));
  const RunResult r = RunTool({"skin", "pack", Path("in"), Path("skin.dll")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: Logo.BMP: the name lacks \"bmp\" in lower case"), std::string::npos) << r.err;
  EXPECT_EQ(List().out, "Logo.BMP\t58\t0\tno picture (name lacks bmp)\n" + Total(1, 58, 0) + "\n");
}

struct RefusedPack {
  const char* name;
  std::map<std::string, std::string> files;  // in "in"
  std::vector<std::string> names;            // given after OUT
  std::string message;
};

// Its name alone, so the listed test names stay the same from build to build.
void PrintTo(const RefusedPack& c, std::ostream* out) { *out << c.name; }

class RefusedPackTest : public SkinToolTest, public ::testing::WithParamInterface<RefusedPack> {};

TEST_P(RefusedPackTest, writesNoArchive) {
  const RefusedPack& c = GetParam();
  for (const auto& [name, data] : c.files) Write("in/" + name, data);
  std::vector<std::string> args = {"skin", "pack", Path("in"), Path("skin.dll")};
  args.insert(args.end(), c.names.begin(), c.names.end());
  const RunResult r = RunTool(args);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "skin.dll"));
  EXPECT_EQ(Names("").size(), 2u) << "no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(
    SkinTool, RefusedPackTest,
    ::testing::Values(
        // The program would stop reading the archive at it.
        RefusedPack{"BitmapTheProgramCannotRead",
                    {{"a.bmp", Bitmap(1, 1, 0)}, {"b.bmp", Bitmap(4, 4, 0).substr(0, 60)}},
                    {},
                    "b.bmp: not a bitmap the program can read: the pixel data is cut short"},
        RefusedPack{
            "BackslashInAName", {{"a\\b.bmp", Bitmap(1, 1, 0)}}, {}, "a file name with \"\\\" cannot be packed"},
        RefusedPack{"NameGivenThatIsNoFile", {{"a.bmp", Bitmap(1, 1, 0)}}, {"b.bmp"}, "b.bmp: no such file"},
        RefusedPack{"NameGivenAsAPath", {{"a.bmp", Bitmap(1, 1, 0)}}, {"../a.bmp"}, "not a path"},
        RefusedPack{"NameGivenTwice", {{"a.bmp", Bitmap(1, 1, 0)}}, {"a.bmp", "a.bmp"}, "named twice"},
        RefusedPack{"EmptyName", {{"a.bmp", Bitmap(1, 1, 0)}}, {""}, "an empty entry name"},
        RefusedPack{"NameOutsideWindows1251", {{"a.bmp", Bitmap(1, 1, 0)}}, {"字.bmp"}, "outside Windows-1251"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SkinToolTest, pack_missingFolder_isBadInput) {
  const RunResult r = RunTool({"skin", "pack", Path("nowhere"), Path("skin.dll")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("nowhere: no such folder"), std::string::npos) << r.err;
}

// --- usage --------------------------------------------------------------------

TEST_F(SkinToolTest, usage_helpAndWrongArguments) {
  const RunResult help = RunTool({"skin", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* line : {"skin pack DIR OUT [NAME...]", "skin list SKIN", "skin unpack SKIN DIR"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"skin"},
                                             {"skin", "pack", "x"},
                                             {"skin", "list"},
                                             {"skin", "unpack", "x"},
                                             {"skin", "frob"},
                                             {"skin", "list", "--raw", "x"}}) {
    const RunResult r = RunTool(args);
    EXPECT_EQ(r.exit_code, 2) << args.back();
    EXPECT_NE(r.err.find("Usage:"), std::string::npos) << args.back();
  }
}

// --- the demo course's skin -----------------------------------------------------

const fs::path kDemoSource = DEMO_SOURCE_DIR;
const fs::path kDemoCourse = DEMO_COURSE_DIR;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BmpHeader {
  int width = 0, height = 0, bits = 0;
};

BmpHeader HeaderOf(const std::string& name) {
  const std::string b = ReadBytes(kDemoSource / "skin" / name);
  if (b.size() < 54) return {};
  auto u = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) {
      v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    }
    return static_cast<std::int32_t>(v);
  };
  return {u(18, 4), u(22, 4), u(28, 2)};
}

// The picture names settings.txt gives, with the size a button needs (0 x 0
// for pieces that take their picture's size).
std::map<std::string, std::pair<int, int>> PicturesOfTheConfiguration() {
  std::map<std::string, std::pair<int, int>> pictures;
  std::istringstream lines(ReadBytes(kDemoSource / "settings.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == ';' || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if ((key.rfind("HEADER_", 0) == 0 && key != "HEADER_height") ||
        (key.rfind("BACKGROUND_", 0) == 0 && key != "BACKGROUND_color")) {
      pictures[value] = {0, 0};
    } else if (key.rfind("BUTTON", 0) == 0) {
      std::vector<std::string> fields;
      std::istringstream parts(value);
      for (std::string f; std::getline(parts, f, ',');) fields.push_back(f);
      if (fields.size() < 11) {
        ADD_FAILURE() << line;
        continue;
      }
      for (std::size_t k = 7; k <= 10; ++k) {
        pictures[fields[k]] = {std::stoi(fields[5]), std::stoi(fields[6])};
      }
    }
  }
  return pictures;
}

TEST(DemoSkin, everyPictureTheConfigurationNamesIsPackedAndReadable) {
  const RunResult r = RunTool({"skin", "list", (kDemoCourse / "skin.dll").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::map<std::string, std::string> listed;  // name -> state
  std::string total;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find('\t') == std::string::npos) {
      total = line;
      continue;
    }
    listed[line.substr(0, line.find('\t'))] = line.substr(line.rfind('\t') + 1);
  }
  EXPECT_EQ(total.rfind("total: ", 0), 0u) << r.out;
  EXPECT_EQ(total.find("PAST THE BUDGET"), std::string::npos) << total;
  EXPECT_EQ(listed.count("draw.sh"), 0u) << "the drawing script is no part of the skin";
  const auto pictures = PicturesOfTheConfiguration();
  EXPECT_GE(pictures.size(), 13u + 6u + 21u);
  for (const auto& [name, size] : pictures) {
    EXPECT_EQ(listed[name], "picture") << name;
  }
  for (const char* name : {"startup.bmp", "settings.bmp"}) {
    EXPECT_EQ(listed[name], "picture") << name;
  }
  for (const auto& [name, state] : listed) EXPECT_EQ(state, "picture") << name;
}

TEST(DemoSkin, picturesFitTheLayoutOfTheConfiguration) {
  for (const auto& [name, size] : PicturesOfTheConfiguration()) {
    const BmpHeader h = HeaderOf(name);
    EXPECT_EQ(h.bits, 24) << name;
    // Buttons are drawn unscaled from their top-left corner.
    if (size.first != 0) {
      EXPECT_EQ(std::make_pair(h.width, h.height), size) << name;
    }
  }
  // The header is 41 high; the bands above and below the browser area are
  // its gaps of 40 and 30; the middle side pieces are 105 and 100 wide and
  // drawn unscaled, so they are taller than the largest window.
  for (const char* name :
       {"header_bg.bmp", "logo.bmp", "title.bmp", "ico_min.bmp", "ico_max.bmp", "ico_close.bmp"}) {
    EXPECT_EQ(HeaderOf(name).height, 41) << name;
  }
  for (const char* name : {"frame_t.bmp", "frame_tl.bmp", "frame_tr.bmp"}) {
    EXPECT_EQ(HeaderOf(name).height, 40) << name;
  }
  for (const char* name : {"frame_b.bmp", "frame_bl.bmp", "frame_br.bmp"}) {
    EXPECT_EQ(HeaderOf(name).height, 30) << name;
  }
  EXPECT_EQ(HeaderOf("frame_l.bmp").width, 105);
  EXPECT_EQ(HeaderOf("frame_r.bmp").width, 100);
  // Between its end pieces, in a window of the largest height, 2500.
  const int side = 2500 - 41 - 40 - 30;
  EXPECT_GE(HeaderOf("frame_l.bmp").height,
            side - HeaderOf("frame_lt.bmp").height - HeaderOf("frame_lb.bmp").height);
  EXPECT_GE(HeaderOf("frame_r.bmp").height,
            side - HeaderOf("frame_rt.bmp").height - HeaderOf("frame_rb.bmp").height);
  const BmpHeader startup = HeaderOf("startup.bmp");
  EXPECT_EQ(std::make_pair(startup.width, startup.height), std::make_pair(800, 600));
  const BmpHeader settings = HeaderOf("settings.bmp");
  EXPECT_EQ(std::make_pair(settings.width, settings.height), std::make_pair(450, 300));
}

// The window's size as the preview draws it: the PNG's own header, the
// printed line, and the window's limits for a size asked for.
struct PreviewCase {
  const char* name;
  std::vector<std::string> options;
  std::string printed;  // "" for a refusal
  int exit_code;
  friend void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }
};

class SkinPreviewArgsTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(SkinPreviewArgsTest, sizeAndStateAsAsked) {
  const PreviewCase& c = GetParam();
  const std::string out =
      (std::filesystem::temp_directory_path() / ("tavrel-preview-" + std::string(c.name) + ".png")).string();
  std::vector<std::string> args = {"skin", "preview", DEMO_COURSE_DIR, out};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const RunResult r = RunTool(args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  EXPECT_EQ(r.out, c.printed);
  if (c.exit_code != 0) return;
  std::ifstream in(out, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(out);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto be32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
           static_cast<unsigned char>(png[at + 3]);
  };
  std::istringstream printed(c.printed);
  std::string word;
  std::uint32_t w = 0, h = 0;
  printed >> word >> w >> word >> h;
  EXPECT_EQ(be32(16), w);
  EXPECT_EQ(be32(20), h);
}

const PreviewCase kPreviewCases[] = {
    {"asItOpens", {}, "window 1100 x 800, browser area at 20,81, 1060 x 689\n", 0},
    {"resizedLarger_theBrowserAreaGrows",
     {"--size", "1400x900", "--state", "hover"},
     "window 1400 x 900, browser area at 20,81, 1360 x 789\n",
     0},
    {"underItsMinimum_fillsAScreenOfThatSize",
     {"--size=900x700", "--state=pressed"},
     "window 900 x 700, browser area at 20,81, 860 x 589\n",
     0},
    {"aboveItsMaximum_keptAtIt",
     {"--size", "3000x2000"},
     "window 2500 x 2000, browser area at 20,81, 2460 x 1889\n",
     0},
    {"underTheSmallestScreen_usage", {"--size", "600x400"}, "", 2},
    {"badSize_usage", {"--size", "wide"}, "", 2},
    {"badState_usage", {"--state", "active"}, "", 2},
    {"unknownOption_usage", {"--colour"}, "", 2},
};

INSTANTIATE_TEST_SUITE_P(Preview, SkinPreviewArgsTest, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(SkinPreview, courseWithoutSettings_failsNamingIt) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tavrel-preview-empty";
  std::filesystem::create_directories(empty);
  const RunResult r = RunTool({"skin", "preview", empty.string(), (empty / "out.png").string()});
  std::filesystem::remove_all(empty);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("settings.cfg"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavrel::e2e
