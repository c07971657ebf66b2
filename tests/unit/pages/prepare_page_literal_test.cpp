// PreparePage against the preparation steps taken literally (every pass a
// new string, the include loop searching again from the start, the ten
// link passes one after the other) on random pages built from the pieces
// that matter: markers, include blocks, sought texts, clean-up texts, line
// ends. The course folder itself holds sought and clean-up texts in some
// cases, so that the inserted text takes part.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "fakes.h"
#include "pages/prepare_page.h"
#include "temp_course.h"

namespace tavrel::pages {
namespace {

namespace literal {

// base::LowerAscii, written out: the large pages lower long texts often.
std::string Lower(std::string_view text) {
  std::string out(text);
  char* const p = out.data();
  for (std::size_t i = 0, n = out.size(); i < n; ++i) {
    if (p[i] >= 'A' && p[i] <= 'Z') p[i] = static_cast<char>(p[i] - 'A' + 'a');
  }
  return out;
}

std::string PageText(const std::string& path) {
  std::string text;
  for (const std::string& line : base::ReadLines(path)) text += line + " ";
  return text;
}

std::string TemplateText(const std::string& path) {
  std::string text;
  for (const std::string& line : base::ReadLines(path)) text += line;
  return text;
}

std::string TemplateName(const std::string& h, const std::string& l, const std::string& key) {
  if (!base::Contains(l, key) || !base::Contains(l, ";")) return {};
  const long long from = static_cast<long long>(base::Pos(key, l));
  const long long semi = static_cast<long long>(base::Pos(";", l));
  const std::string piece = base::Trim(base::Copy(h, from, semi - from));
  return base::Copy(piece, static_cast<long long>(base::Pos("=", piece)) + 1, 99);
}

// Every occurrence of `sought`, ignoring case, becomes `replacement`; the
// search goes on after the replacement.
// The lower-case form of the text is kept along with it, changed as the
// text is.
std::string EachOccurrence(std::string text, const std::string& sought, const std::string& replacement) {
  std::string lower = Lower(text);
  std::size_t at = lower.find(sought);
  while (at != std::string::npos) {
    text = text.substr(0, at) + replacement + text.substr(at + sought.size());
    lower = lower.substr(0, at) + Lower(replacement) + lower.substr(at + sought.size());
    at = lower.find(sought, at + replacement.size());
  }
  return text;
}

struct Outcome {
  enum Kind { Written, Fails, Undecided } kind = Written;
  std::string tmp;
};

// How far the include loop is followed before the page counts as one whose
// loop does not end.
struct Limits {
  int rounds = 300;
  std::size_t size = 100000;
};

// Undecided where the include loop as written does not end (the program
// ends it its own way, which nothing fixes).
Outcome Prepare(const std::string& name, const std::string& app_dir, Limits limits = {}) {
  std::string f = app_dir;
  for (char& c : f) {
    if (c == '\\') c = '/';
  }
  const std::string text = PageText(f + "data\\" + name);
  std::string body = text;
  std::string top_name;
  std::string bottom_name;
  const std::size_t h1 = base::Pos("<?", text);
  const std::size_t h2 = base::Pos("?>", text);
  if (h1 != 0 && h2 != 0) {
    std::string h = base::Trim(base::Copy(text, static_cast<long long>(h1) + 2,
                                          static_cast<long long>(h2) - static_cast<long long>(h1) - 2));
    std::string l = Lower(h);
    if (h1 == 1) body = base::Copy(text, static_cast<long long>(h2) + 2, 1LL << 40);
    top_name = TemplateName(h, l, "template_top");
    if (const std::size_t semi = base::Pos(";", l); semi != 0) {
      h = base::Copy(h, static_cast<long long>(semi) + 1, 1LL << 40);
      l = base::Copy(l, static_cast<long long>(semi) + 1, 1LL << 40);
    }
    bottom_name = TemplateName(h, l, "template_bot");

    for (int round = 0;; ++round) {
      const std::size_t d = base::Pos("<?", body);
      const std::size_t e = base::Pos("?>", body);
      if (d == 0 || e == 0) break;
      if (round > limits.rounds || body.size() > limits.size) return {Outcome::Undecided, {}};
      const std::string block = base::Copy(body, static_cast<long long>(d) + 2,
                                           static_cast<long long>(e) - static_cast<long long>(d) - 2);
      const long long p = static_cast<long long>(base::Pos("(", block));
      const long long q = static_cast<long long>(base::Pos(")", block));
      const std::string include = base::Trim(base::Copy(block, p + 2, q - p - 3));
      const std::string included = base::FileExists(f + include) ? PageText(f + include) : std::string();
      const std::string whole = "<?" + block + "?>";
      const std::size_t at = Lower(body).find(Lower(whole));
      if (at == std::string::npos) return {Outcome::Undecided, {}};
      const std::string next = body.substr(0, at) + included + body.substr(at + whole.size());
      // The same step again and again from here on.
      if (next == body) break;
      body = next;
    }
  }

  std::string top;
  std::string bottom;
  for (auto [template_name, into] : {std::pair{&top_name, &top}, std::pair{&bottom_name, &bottom}}) {
    if (template_name->empty()) continue;
    const std::string path = f + "data\\patterns\\" + *template_name;
    if (!base::FileExists(path)) return {Outcome::Fails, {}};
    *into = TemplateText(path);
  }

  const std::string data = f + "data\\";
  const std::vector<std::pair<std::string, std::string>> rules = {
      {"href = \"", data},
      {"href=\"", data},
      {"src = \"", data},
      {"src=\"", data},
      {"href = '", data},
      {"href='", data},
      {"src = '", "file://" + data},
      {"src='", "file://" + data},
  };
  for (const auto& [sought, inserted] : rules) body = EachOccurrence(body, sought, sought + inserted);
  body = EachOccurrence(body, "data//", "data/");
  body = EachOccurrence(body, "data\\\\", "data\\");
  return {Outcome::Written, top + "\r\n" + body + "\r\n" + bottom + "\r\n"};
}

}  // namespace literal

// Pieces of random texts. The first group holds no "<?", so that pages made
// of it alone take the way without includes.
const std::vector<std::string> kPlainPieces = {
    "x",
    " ",
    "  ",
    "\r\n",
    "\n",
    "\r",
    "\r\n\r\n",
    ";",
    "=",
    "\"",
    "'",
    "?",
    "<",
    ">",
    "(",
    ")",
    "href=\"",
    "HREF = \"",
    "src=\"",
    "Src = \"",
    "href='",
    "hReF = '",
    "src='",
    "SRC = '",
    "href =\"",
    "href= '",
    "href=",
    "src",
    "href",
    "h",
    "s",
    "rc",
    "ref ",
    "= \"",
    "='",
    "data",
    "DATA",
    "Data",
    "ata",
    "/",
    "//",
    "\\",
    "\\\\",
    "data//",
    "DATA\\\\",
    "data\\",
    "template_top=t.html;",
    "template_bot=b.html;",
    "title=T;",
    "\xC0\xE0",
    "?>",
};
const std::vector<std::string> kBlockPieces = {
    "<?",
    "<?include('data\\a.html')?>",
    "<?INCLUDE('DATA\\B.HTML')?>",
    "<? x(\"data\\c.html\") ?>",
    "<?include('data\\none.html')?>",
    "<?include('data\\patterns')?>",
    "('data\\a.html')",
    "<?>",
    "<?template_top=t.html;template_bot=b.html;title=T;?>",
    "<?template_top=;template_bot=;?>",
};

class Pieces final {
 public:
  explicit Pieces(std::uint32_t seed) : rng_(seed) {}

  // With `closed`, no "?>" stands where no "<?" opens it, so that the loop
  // as written ends on a page made of many such texts.
  std::string Text(std::size_t max_pieces, bool blocks, bool closed = false) {
    std::string text;
    const std::size_t count = Below(max_pieces + 1);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& piece = blocks && Below(4) == 0 ? kBlockPieces[Below(kBlockPieces.size())]
                                                         : kPlainPieces[Below(kPlainPieces.size())];
      if (closed && (piece == "?" || piece == "?>" || piece == "<?>" || piece == "<?")) continue;
      text += piece;
    }
    return text;
  }

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

struct FolderCase {
  const char* name;
  std::string app_dir_tail;  // after the temporary folder
  std::string files_under;   // where that folder's files lie, "/" separators
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class PreparePageLiteralTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  std::string AppDir() const { return course.root().string() + GetParam().app_dir_tail; }
  void Write(const std::string& relative, const std::string& bytes) const {
    course.Write(GetParam().files_under + relative, bytes);
  }
  std::string Read(const std::string& relative) const { return course.Read(GetParam().files_under + relative); }

  // Prepares the page and compares; false when they differ.
  bool Same(const std::string& page, const std::string& what, literal::Limits limits = {}) {
    Write("data/page.html", page);
    const literal::Outcome expected = literal::Prepare("page.html", AppDir(), limits);
    if (expected.kind == literal::Outcome::Undecided) return true;
    ++decided;
    Write("data/tmp.html", "OLD");
    boxes.shown.clear();
    bool threw = false;
    try {
      PreparePage("page.html", AppDir(), boxes);
    } catch (const base::IoError&) {
      threw = true;
    }
    if (expected.kind == literal::Outcome::Fails) {
      EXPECT_TRUE(threw) << what;
      return threw;
    }
    EXPECT_FALSE(threw) << what;
    const std::string got = Read("data/tmp.html");
    EXPECT_EQ(got, expected.tmp) << what;
    return !threw && got == expected.tmp;
  }

  int decided = 0;  // pages compared, not left undecided
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes{log};
};

std::string Shown(const std::string& page) {
  std::string out;
  for (const char c : page) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

TEST_P(PreparePageLiteralTest, randomPages_giveTheLiteralResult) {
  Pieces pieces(20240611u + static_cast<std::uint32_t>(GetParam().app_dir_tail.size()));
  int compared = 0;
  for (int round = 0; round < 700; ++round) {
    // New include files and templates every few pages; a.html sometimes
    // includes itself or the others.
    if (round % 8 == 0) {
      Write("data/a.html", pieces.Text(6, true));
      Write("data/b.html", pieces.Text(6, round % 16 == 0));
      Write("data/c.html", pieces.Text(4, false));
      Write("data/patterns/t.html", pieces.Text(4, true));
      Write("data/patterns/b.html", pieces.Text(4, false));
    }
    const bool blocks = round % 3 != 0;
    std::string page = pieces.Text(30, blocks);
    if (round % 5 == 0) page = "<?template_top=t.html;template_bot=b.html;title=T;?>" + page;
    if (!Same(page, "page: " + Shown(page))) return;
    ++compared;
  }
  EXPECT_GT(compared, 600);
}

// The same with long runs of one kind, where a fast path skips ahead.
TEST_P(PreparePageLiteralTest, longRunsBetweenMarkers_giveTheLiteralResult) {
  Pieces pieces(7u + static_cast<std::uint32_t>(GetParam().app_dir_tail.size()));
  Write("data/a.html", "<a href=\"in.html\">\r\n");
  Write("data/b.html", "\\x data\r\n<?include('data\\a.html')?>");
  for (int round = 0; round < 60; ++round) {
    std::string page;
    for (int i = 0; i < 40; ++i) {
      page += std::string(pieces.Below(300), 'x');
      page += pieces.Text(3, round % 2 == 0);
    }
    if (!Same(page, "round " + std::to_string(round))) return;
  }
}

// Pages far larger than the part of the body kept in memory at a time. The
// first part handed on ends inside a long run of pieces without blocks (the
// loop has not spliced anything before it), at a different place each round;
// later ones fall where the includes put them.
TEST_P(PreparePageLiteralTest, largePages_giveTheLiteralResult) {
  Pieces pieces(31u + static_cast<std::uint32_t>(GetParam().app_dir_tail.size()));
  Write("data/a.html", "<a href=\"in.html\" src='data\\\\x'>\r\n");
  Write("data/b.html", "data\\ <?include('data\\a.html')?>=\"");
  Write("data/c.html", "\\\\ src = 'y'");
  for (int round = 0; round < 16; ++round) {
    std::string page = std::string(60000 + pieces.Below(3000), 'x');
    while (page.size() < 70000) page += pieces.Text(6, false, true);
    for (int island = 0; island < 3; ++island) {
      for (int i = 0; i < 150; ++i) page += pieces.Text(6, true, true);
      page += std::string(pieces.Below(70000), island % 2 == 0 ? 'x' : ' ');
    }
    if (!Same(page, "round " + std::to_string(round), {4000, 1u << 20})) return;
  }
  EXPECT_GE(decided, 8);
}

// A spliced text that begins with "?" forms a new "<?" with a "<" in front of
// it, again and again along a run of "<": the whole run is taken back, even
// where it began long before the part of the body still in memory.
TEST_P(PreparePageLiteralTest, runOfOpeningBracketsTakenBack_givesTheLiteralResult) {
  Write("data/q.html", "?include('data\\q.html')?>");
  for (const std::size_t run : {std::size_t{1}, std::size_t{99}, std::size_t{100}, std::size_t{250}}) {
    // The first part handed on ends 100 bytes into the run.
    const std::string page = std::string(65536 - 100, 'x') + std::string(run, '<') +
                             "?include('data\\q.html')?> href=\"a.html\" data\\\\z";
    EXPECT_TRUE(Same(page, "run of " + std::to_string(run), {400, 1u << 20}));
  }
  EXPECT_EQ(decided, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PreparePageLiteralTest,
    ::testing::Values(FolderCase{"plain", "/", ""}, FolderCase{"soughtTextInFolder", "/src=\"q/", "src=\"q/"},
                      FolderCase{"severalSoughtTextsInFolder", "/x href='y SRC = \"z/", "x href='y SRC = \"z/"},
                      FolderCase{"doubledSlashAfterData", "/data//", "data/"},
                      FolderCase{"backslashesAfterData", "\\DATA\\\\", "DATA/"}),
    [](const ::testing::TestParamInfo<FolderCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tavrel::pages
