#include "skin/button_names.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"
#include "temp_course.h"

namespace tavrel::skin {
namespace {

TMBut Button(int action, std::string parameter = {}) {
  TMBut b;
  b.action = static_cast<std::uint8_t>(action);
  b.parameter = base::W(parameter);
  return b;
}

TEST(HeaderTitle, theTitleLineOfTheHeader) {
  struct Case {
    const char* text;
    const char* title;
  };
  const Case cases[] = {
      {"<?\r\nTEMPLATE_TOP=top.html;\r\nTITLE=Present Simple;\r\n?><p>", "Present Simple"},
      {"<? Title = Past ; ?>", "Past"},
      // One line, as the results page's header is written.
      {"<? TEMPLATE_TOP=;#10#13TEMPLATE_BOT=;#10#13TITLE=Результаты поиска;#10#13KEYWORDS=;#10#13?>",
       "Результаты поиска"},
      {"<?\nTITLE=Без точки с запятой\nKEYWORDS=x;\n?>", "Без точки с запятой"},
      {"<?\nTITLEBAR=no;\n?>", ""},
      {"<?\nTITLE=;\n?>", ""},
      {"<p>TITLE=not in a header;</p>", ""},
      {"<?\nTITLE=never closed;\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderTitle(base::W(c.text)), base::W(c.title)) << c.text;
}

TEST(ButtonAccessibleName, everyActionHasItsName) {
  fakes::TempCourse course;
  course.Write("data/lesson1.html", base::W("<?\r\nTITLE=Урок первый;\r\n?><h1>Урок</h1>"));
  course.Write("data/sub/plain.html", "<h1>no header</h1>");
  course.Write("data/help.html", base::W("<? TITLE=Справка; ?>"));
  struct Case {
    int action;
    const char* parameter;
    const char* name;
  };
  const Case cases[] = {
      {0, "", "Выход"},
      {1, "", "Без звука"},
      {2, "", "Громче"},
      {3, "", "Тише"},
      {4, "", "copyright.html"},  // no such page: its file name
      {5, "", "Обновление"},
      {6, "", "Настройки"},
      {7, "", "Справка"},
      {8, "", "Искать по курсу"},
      {9, "", "Добавить в избранное"},
      {10, "", "Избранное"},
      {11, "lesson1.html", "Урок первый"},
      {11, "LESSON1.HTML#part2", "Урок первый"},  // found as ShowPage finds it
      {11, "sub\\plain.html", "plain.html"},
      {11, "sub/plain.html?x=1", "plain.html"},
      {11, "../../etc/passwd", "passwd"},  // outside the course: never read
      {12, "video\\Введение.avi", "Видео: Введение"},
      {12, "media/song.MP3", "Звук: song"},
      {12, "", "Видео"},
      {13, "sounds\\bell.wav", "Звук: bell"},
      {14, "\"games\\Big Game.exe\" -full", "Программа: Big Game"},
      {14, "calc.exe", "Программа: calc"},
      {15, "", "Кнопка"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonAccessibleName(Button(c.action, c.parameter), course.app_dir()), base::W(c.name))
        << c.action << " " << c.parameter;
  }
}

TEST(ButtonAccessibleName, pageThatIsNoRegularFile_isNamedByItsFile) {
  fakes::TempCourse course;
  course.Write("data/empty.html", "");
  ASSERT_EQ(mkfifo((course.root() / "data" / "fifo.html").c_str(), 0600), 0);
  // A FIFO would block the read for good.
  EXPECT_EQ(ButtonAccessibleName(Button(11, "fifo.html"), course.app_dir()), "fifo.html");
  EXPECT_EQ(ButtonAccessibleName(Button(11, "empty.html"), course.app_dir()), "empty.html");
}

TEST(ButtonAccessibleName, titleFarIntoAHugePage_isNotLookedFor) {
  fakes::TempCourse course;
  course.Write("data/big.html", std::string(200 * 1024, ' ') + "<? TITLE=late; ?>");
  EXPECT_EQ(ButtonAccessibleName(Button(11, "big.html"), course.app_dir()), "big.html");
}

TEST(PrintTitle, thePagesTitle_elseItsFileWithoutExtension) {
  fakes::TempCourse course;
  course.Write("data/lesson1.html", base::W("<?\r\nTITLE=Урок первый;\r\n?><h1>Урок</h1>"));
  course.Write("data/sub/plain.html", "<h1>no header</h1>");
  struct Case {
    const char* page;
    const char* title;
  };
  const Case cases[] = {
      {"lesson1.html", "Урок первый"}, {"lesson1.html#part2", "Урок первый"},
      {"sub\\plain.html", "plain"},    {"video\\Введение.avi", "Введение"},  // a medium shown in the window
      {"gone.html", "gone"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintTitle(base::W(c.page), course.app_dir()), base::W(c.title)) << c.page;
  }
}

TEST(MaximizeIconName, tellsWhatTheIconWillDo) {
  EXPECT_EQ(MaximizeIconName(false), base::W("Развернуть"));
  EXPECT_EQ(MaximizeIconName(true), base::W("Восстановить"));
}

}  // namespace
}  // namespace tavrel::skin
