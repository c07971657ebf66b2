// One page file to its index entry: the page text, the blank passes and the
// block loop with its title rule, read the defined way from the file and the
// fast way from the file's bytes.
#include "search/page_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "reference/block_loop.h"
#include "temp_course.h"

namespace tavrel::search {
namespace {

using base::W;

struct EntryCase {
  const char* name;
  std::string file;   // UTF-8
  std::string title;  // UTF-8
  std::string text;   // UTF-8
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class IndexEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(IndexEntryTest, fileGivesTitleAndText) {
  const EntryCase& c = GetParam();
  fakes::TempCourse course;
  course.Write("data/page.html", W(c.file));
  const TSearch_header entry = ReadIndexEntry(course.app_dir(), "page.html");
  EXPECT_EQ(base::ToUtf8(entry.page_title), c.title);
  EXPECT_EQ(base::ToUtf8(entry.page_text), c.text);
  EXPECT_EQ(entry.page_path, "");
  EXPECT_EQ(entry.hit_count, 0);

  std::string title, text;
  TakeOutBlocks(CollapseBlanks(PageTextOf(W(c.file))), title, text);
  EXPECT_EQ(title, entry.page_title) << "the fast way differs";
  EXPECT_EQ(text, entry.page_text) << "the fast way differs";
}

const std::string k8(8, ' ');
const std::string k9(9, ' ');

INSTANTIATE_TEST_SUITE_P(
    Pages, IndexEntryTest,
    ::testing::Values(
        EntryCase{"noHeader", "урок один\r\n", "", "урок один "}, EntryCase{"emptyFile", "", "", ""},
        EntryCase{"lineEnds_eachGiveOneBlank", "a\r\nb\nc\rd", "", "a b c d "},
        EntryCase{"emptyLines_giveBlanksThatShrink", "a\r\n\r\n\r\nb\r\n", "", "a b "},
        EntryCase{"blankRunOf8_becomesOne_runOf9_keepsTwo", "a" + k8 + "b" + k9 + "c", "", "a b  c "},
        EntryCase{"tabs_areNotBlanks", "a\t\t\tb", "", "a\t\t\tb "},
        EntryCase{"header_givesTitle_andGoes", "<?template_top=;template_bot=;title=Имена;?>\r\nтекст\r\n",
                  "Имена", " текст "},
        EntryCase{"headerOverLines", "<?template_top=top.html;\r\ntemplate_bot=bot.html;\r\nTITLE=Урок 1;\r\n?>x",
                  "Урок 1", "x "},
        EntryCase{"subtitleHtml_isTakenForTheTitle", "<?template_top=subtitle.html;template_bot=;title=Урок;?>x",
                  "title.html", "x "},
        EntryCase{"blankAfterEquals_stays", "<?title=  Ясно ;?>x", " Ясно", "x "},
        EntryCase{"titleWithoutEquals_isThePiece", "<? title ;?>x", "title", "x "},
        EntryCase{"semicolonOnlyBeforeTitle_givesEmptyTitle", "<?title=A;?><?a;title=B?>x", "", "x "},
        EntryCase{"blockWithoutSemicolon_givesNoTitle", "<?title=A;?><?title=B?>x", "A", "x "},
        EntryCase{"lastTitleBlock_wins", "<?title=Первый;?>a<?title=Второй;?>b", "Второй", "ab "},
        EntryCase{"blockPresentTwice_losesBoth", "<?x?>a<?x?>b", "", "ab "},
        EntryCase{"includeBlocks_goToo", "<?title=T;?>a <? include('menu.html') ?> b", "T", "a  b "},
        EntryCase{"closeBeforeOpen_leavesTheRest", "a ?> b <?title=X;?> c", "", "a ?> b <?title=X;?> c "},
        EntryCase{"openWithoutClose_leavesTheRest", "<?title=A;?>x <?title=B; y", "A", "x <?title=B; y "},
        EntryCase{"overlappingMarkers_areABlock", "a<?>b", "", "ab "},
        EntryCase{"removedBlock_joinsIntoABlock", "a<<?x?>?y?>b", "", "ab "},
        EntryCase{"removedBlock_joinsIntoAClose", "a?<?x?>>b<?y?>", "", "a?>b<?y?> "},
        EntryCase{"joinedBlock_removesItsCopiesToo", "<<?x?>?y?>a<?y?>b", "", "ab "},
        EntryCase{"copyMadeByAJoin_goesInALaterRound", "<?x?><<?y?>?x?>a", "", "a "},
        EntryCase{"titleOf999Characters", "<?title=" + std::string(1200, 'z') + ";?>", std::string(999, 'z'),
                  " "}),
    [](const ::testing::TestParamInfo<EntryCase>& p) { return std::string(p.param.name); });

TEST(TakeOutBlocks, randomPagesOfMarkersAndCopies_asTheDefinedLoop) {
  // Few kinds of pieces, so that blocks repeat and removals join markers.
  static const std::vector<std::string> pieces = {
      "<?", "?>", "<", "?", ">", "a", "b", ";", "title=", "<?a?>", "<?b?>", "<?c?>", "<?d?>", "<?title=t;?>", " "};
  std::mt19937 rng(1224);
  const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 20000; ++round) {
    // Short pages, and long ones past the rounds done the plain way.
    std::string page;
    for (std::size_t n = pick(round % 2 == 0 ? 40 : 300); n > 0; --n) page += pieces[pick(pieces.size())];
    std::string want_title, want_text, title, text;
    reference::DefinedBlockLoop(page, want_title, want_text);
    TakeOutBlocks(page, title, text);
    ASSERT_EQ(text, want_text) << "page [" << page << "]";
    ASSERT_EQ(title, want_title) << "page [" << page << "]";
  }
}

TEST(PageTitle, randomPagesOfMarkersBlanksAndTitles_asTheWholeText) {
  static const std::vector<std::string> pieces = {
      "<?", "?>", "<",   "?",  ">", "a", ";", "title=", "<?a?>", "<?title=t;?>", "<?title=  u  ;?>",
      " ",  "  ", "   ", "<<", ">>"};
  std::mt19937 rng(2612);
  const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 40000; ++round) {
    std::string page;
    for (std::size_t n = pick(round % 2 == 0 ? 30 : 200); n > 0; --n) page += pieces[pick(pieces.size())];
    std::string want, text;
    TakeOutBlocks(CollapseBlanks(page), want, text);
    ASSERT_EQ(PageTitle(page), want) << "page [" << page << "]";
  }
}

TEST(TakeOutBlocks, pageOfManyBlocks_keepsItsText) {
  // 100,000 different blocks, then as many copies of one: the defined loop
  // copies the whole megabyte for each of them.
  std::string page, want;
  for (int i = 0; i < 100000; ++i) {
    page += "<?" + std::to_string(i) + "?>x";
    want += 'x';
  }
  for (int i = 0; i < 100000; ++i) page += "y<? include('menu.html') ?>";
  want += std::string(100000, 'y');
  std::string title, text;
  TakeOutBlocks(page, title, text);
  EXPECT_EQ(text, want);
  EXPECT_EQ(title, "");
}

TEST(IndexEntry, unreadablePage_throwsNamingIt) {
  fakes::TempCourse course;
  try {
    ReadIndexEntry(course.app_dir(), "missing.html");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("missing.html"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tavrel::search
