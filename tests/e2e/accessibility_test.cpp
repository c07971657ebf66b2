// The built program on the demo course read the way a screen reader reads
// it, over AT-SPI on a session bus of the test's own, and driven by keyboard
// alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

// One object of the tree as the script prints it.
struct Node {
  int depth = 0;
  std::string role;
  std::string name;
  std::string states;
  std::string actions;
  Geometry place;
  bool focused() const { return states.find("focused") != std::string::npos; }
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (dbus-run-session)";
    ASSERT_EQ(Capture({TAVREL_ATSPI_SCRIPT, "check"}), "ok\n") << "needs python3-gi and gir1.2-atspi-2.0";
    // The accessibility bus is started by the session bus on first request,
    // before the program looks for it.
    ASSERT_NE(Capture({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                       "org.a11y.Bus.GetAddress"})
                  .find("unix:"),
              std::string::npos)
        << "no accessibility bus (at-spi2-core)";
    if (WithOpenbox()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    std::string pattern = (fs::temp_directory_path() / "tavrel-a11y-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Without a course: the program alone, none named or kept, so it asks.
    if (WithCourse()) {
      fs::copy(TAVREL_DEMO_COURSE, root_, fs::copy_options::recursive);
    } else {
      fs::copy(fs::path(TAVREL_DEMO_COURSE) / "tavrel", root_ / "tavrel");
    }
    config_ = root_.string() + "-config";
    fs::create_directories(config_);
    StartProgram();
  }
  void StartProgram() {
    std::vector<std::string> env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "XDG_CONFIG_HOME=" + config_.string()};
    if (!WithCourse()) {
      // The chooser opens at home, which holds one folder.
      fs::create_directories(root_ / "home" / "Уроки");
      env.push_back("HOME=" + (root_ / "home").string());
    }
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()}, env);
    if (!WithCourse()) return;
    ASSERT_TRUE(WaitUntil([] { return MainWindow().has_value(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Page().find("index") != std::string::npos; }, 30s)) << "no start page";
  }
  void TearDown() override {
    program_.reset();
    wm_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
    if (!config_.empty()) fs::remove_all(config_, ignored);
  }

  std::string Page() const { return ReadAll(root_ / "data" / "tmp.html"); }
  bool ShowsNoun() const {
    const std::string page = Page();
    return page.find("noun") != std::string::npos || page.find("Noun") != std::string::npos;
  }

  std::vector<Node> Tree() const {
    std::vector<Node> nodes;
    std::istringstream lines(Capture({TAVREL_ATSPI_SCRIPT, "dump", std::to_string(program_->pid())}));
    for (std::string line; std::getline(lines, line);) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() < 6) continue;
      Node n{std::stoi(f[0]), f[1], f[2], f[3], f[4], {}};
      std::istringstream place(f[5]);
      char comma = 0;
      place >> n.place.x >> comma >> n.place.y >> comma >> n.place.width >> comma >> n.place.height;
      nodes.push_back(n);
    }
    return nodes;
  }
  static std::optional<Node> Find(const std::vector<Node>& tree, const std::string& role,
                                  const std::string& name) {
    for (const Node& n : tree) {
      if (n.role == role && n.name == name) return n;
    }
    return std::nullopt;
  }
  // The focused push button's name; "" for none.
  std::string FocusedButton() const {
    for (const Node& n : Tree()) {
      if (n.role == "push button" && n.focused()) return n.name;
    }
    return "";
  }
  // The find bar's count as it is read out ("2 из 5"); "" while none shows.
  std::string FindCount() const {
    for (const Node& n : Tree()) {
      if (n.role == "label" && n.name.find(" из ") != std::string::npos &&
          n.states.find("showing") != std::string::npos)
        return n.name;
    }
    return "";
  }
  // Pixels of the browser area in the web engine's colour of the selected match.
  int SelectedMatchPixels(const Geometry& main) const {
    const std::string shot = (root_ / "colours.png").string();
    Screenshot(shot);
    const std::string geometry = "1060x690+" + std::to_string(main.x + 20) + "+" + std::to_string(main.y + 81);
    const std::string histogram =
        Capture({"convert", shot, "-crop", geometry, "-format", "%c", "histogram:info:-"});
    const auto at = histogram.find("#FF9632");
    if (at == std::string::npos) return 0;
    const auto line = histogram.rfind('\n', at);
    return std::atoi(histogram.c_str() + (line == std::string::npos ? 0 : line + 1));
  }
  static void ClickOn(const Node& node) {
    Click(node.place.x + node.place.width / 2, node.place.y + node.place.height / 2);
  }
  std::string Listing() const {
    std::string text;
    for (const Node& n : Tree()) text += n.role + " '" + n.name + "' " + n.states + "\n";
    return text;
  }

  // The focused object's role and name; "" for none.
  std::string Focused() const {
    for (const Node& n : Tree()) {
      if (n.focused() && (n.role == "push button" || n.role == "combo box")) return n.role + " " + n.name;
    }
    return "";
  }

  virtual bool WithOpenbox() const { return false; }
  virtual bool WithCourse() const { return true; }

  fs::path root_, config_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
};

TEST_F(AccessibilityTest, treeHoldsTheNamedControls_andThePagesHeadingsAndLinks) {
  const std::vector<std::pair<std::string, std::string>> wanted = {
      {"push button", "Части речи: введение"},  // the start page's TITLE
      {"push button", "Имя существительное"},
      {"push button", "Добавить в избранное"},
      {"push button", "Настройки"},
      {"push button", "Выход"},
      {"push button", "Искать по курсу"},
      {"push button", "Видео: video"},
      {"push button", "Звук: sound"},
      {"push button", "Громче"},
      {"push button", "Тише"},
      {"push button", "Без звука"},
      {"push button", "Свернуть"},
      {"push button", "Развернуть"},
      {"push button", "Закрыть"},
      {"text", "Поиск"},
      {"heading", "Части речи"},
      {"link", "Существительное"},
  };
  std::vector<Node> tree;
  const bool all = WaitUntil(
      [&] {
        tree = Tree();
        for (const auto& [role, name] : wanted) {
          if (!Find(tree, role, name)) return false;
        }
        return true;
      },
      30s);
  for (const auto& [role, name] : wanted) EXPECT_TRUE(Find(tree, role, name)) << role << " " << name;
  if (!all) ADD_FAILURE() << Listing();
  const std::optional<Node> page = Find(tree, "document web", "");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->focused()) << "the shown page has the keyboard";
}

TEST_F(AccessibilityTest, keyboardReachesTheButtons_inTheirOrder_withAFrame_andEnterDoesTheClick) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "heading", "Части речи").has_value(); }, 30s)) << Listing();
  const std::optional<Node> before = Find(Tree(), "push button", "Имя существительное");
  ASSERT_TRUE(before);
  const Geometry b = before->place;
  const std::uint32_t edge_before = ScreenPixel(b.x, b.y + b.height / 2);

  // The X server gives the window the keyboard once it is clicked: a click
  // on the page's blank part. From the page, F6 goes to the bar's first
  // button, Tab to the next.
  const std::optional<Geometry> main = MainWindow();
  ASSERT_TRUE(main);
  Click(main->x + 985, main->y + 700);
  Key("F6");
  ASSERT_TRUE(WaitUntil([&] { return FocusedButton() == "Части речи: введение"; }, 20s)) << Listing();
  Key("Tab");
  ASSERT_TRUE(WaitUntil([&] { return FocusedButton() == "Имя существительное"; }, 20s)) << Listing();

  // Black outside, white inside, over whatever the picture is.
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(b.x, b.y + b.height / 2) == 0x000000u; }, 10s))
      << "was " << std::hex << edge_before;
  EXPECT_EQ(ScreenPixel(b.x + 2, b.y + b.height / 2), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(b.x + b.width - 1, b.y + b.height / 2), 0x000000u);

  Key("shift+Tab");
  ASSERT_TRUE(WaitUntil([&] { return FocusedButton() == "Части речи: введение"; }, 20s)) << Listing();
  Key("Tab");
  ASSERT_TRUE(WaitUntil([&] { return FocusedButton() == "Имя существительное"; }, 20s)) << Listing();

  // The page shown takes the keyboard, for a screen reader to read it; F6
  // leads back to the bar.
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return ShowsNoun(); }, 20s));
  EXPECT_TRUE(WaitUntil([&] { return FocusedButton().empty(); }, 20s)) << Listing();
  Key("F6");
  EXPECT_TRUE(WaitUntil([&] { return FocusedButton() == "Части речи: введение"; }, 20s)) << Listing();
}

TEST_F(AccessibilityTest, pressActionOverTheBus_doesTheButtonsClick) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "push button", "Имя существительное").has_value(); }, 30s))
      << Listing();
  Capture({TAVREL_ATSPI_SCRIPT, "press", std::to_string(program_->pid()), "Имя существительное"});
  EXPECT_TRUE(WaitUntil([&] { return ShowsNoun(); }, 20s));
  Capture({TAVREL_ATSPI_SCRIPT, "press", std::to_string(program_->pid()), "Настройки"});
  EXPECT_TRUE(WaitUntil([] { return !VisibleWindows("Настройки").empty(); }, 20s)) << "no settings dialog";
}

// The sound played by its button over the bus: the panel's position line is
// a progress bar with a name to speak.
TEST_F(AccessibilityTest, soundPlaying_showsANamedPositionLine) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "push button", "Звук: sound").has_value(); }, 30s)) << Listing();
  EXPECT_FALSE(Find(Tree(), "progress bar", "Позиция воспроизведения")) << "a line before any medium";
  Capture({TAVREL_ATSPI_SCRIPT, "press", std::to_string(program_->pid()), "Звук: sound"});
  EXPECT_TRUE(WaitUntil([&] { return Find(Tree(), "progress bar", "Позиция воспроизведения").has_value(); }, 20s))
      << Listing();
}

// The signs that need no looking: the note after an add and the strip that
// offers the page read last are notifications, read out as they show.
TEST_F(AccessibilityTest, noteAfterAnAdd_andTheStripAtTheNextStart_areReadAsNotifications) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "push button", "Добавить в избранное").has_value(); }, 30s))
      << Listing();
  Capture({TAVREL_ATSPI_SCRIPT, "press", std::to_string(program_->pid()), "Добавить в избранное"});
  std::optional<Node> note;
  EXPECT_TRUE(WaitUntil(
      [&] {
        note = Find(Tree(), "notification", "Добавлено в избранное");
        return note && note->states.find("showing") != std::string::npos;
      },
      20s))
      << Listing();

  Capture({TAVREL_ATSPI_SCRIPT, "press", std::to_string(program_->pid()), "Имя существительное"});
  ASSERT_TRUE(WaitUntil([&] { return ShowsNoun(); }, 20s));
  Key("ctrl+q");
  ASSERT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
  StartProgram();
  std::vector<Node> tree;
  const auto strip = [&]() -> std::optional<Node> {
    for (const Node& n : tree) {
      if (n.role == "notification" && n.name.rfind("Продолжить чтение: «", 0) == 0 &&
          n.states.find("showing") != std::string::npos)
        return n;
    }
    return std::nullopt;
  };
  EXPECT_TRUE(WaitUntil(
      [&] {
        tree = Tree();
        return strip().has_value();
      },
      30s))
      << Listing();
  EXPECT_TRUE(Find(tree, "push button", "Продолжить").has_value());
  EXPECT_TRUE(Find(tree, "push button", "Закрыть").has_value());
  // The strip has the keyboard: Enter goes on.
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return ShowsNoun(); }, 20s)) << "Enter did not go on";
}

// A result opened from the results page shows the search's word marked on
// screen, and the find bar tells the count, read out as a screen reader reads
// it; F3 goes on from there. Another link of the results page opens its page
// without marks.
TEST_F(AccessibilityTest, resultOpenedFromTheResults_showsTheWordMarkedAndTheCount_anotherLinkOpensNone) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "heading", "Части речи").has_value(); }, 30s)) << Listing();
  const std::optional<Geometry> main = MainWindow();
  ASSERT_TRUE(main);
  EXPECT_EQ(SelectedMatchPixels(*main), 0);
  // The search box holds the course's word, "существительное".
  Capture({TAVREL_ATSPI_SCRIPT, "press", std::to_string(program_->pid()), "Искать по курсу"});
  std::optional<Node> row;
  const auto results_shown = [&] {
    row = Find(Tree(), "link", "Имя существительное");
    return row && Page().find("template_search_link") != std::string::npos;
  };
  ASSERT_TRUE(WaitUntil(results_shown, 30s)) << Listing();
  EXPECT_EQ(FindCount(), "");

  ClickOn(*row);
  ASSERT_TRUE(WaitUntil([&] { return ShowsNoun(); }, 20s));
  std::string count;
  EXPECT_TRUE(WaitUntil([&] { return (count = FindCount()).starts_with("1 из "); }, 20s)) << Listing();
  const int matches = std::atoi(count.c_str() + std::string("1 из ").size());
  EXPECT_GE(matches, 3) << count << ": the page's title, heading and rule hold the word";
  EXPECT_TRUE(WaitUntil([&] { return SelectedMatchPixels(*main) > 50; }, 10s)) << "no match marked on screen";
  Key("F3");
  EXPECT_TRUE(WaitUntil([&] { return FindCount() == "2 из " + std::to_string(matches); }, 10s)) << Listing();
  Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return SelectedMatchPixels(*main) == 0 && FindCount().empty(); }, 10s))
      << "the marks stay";

  // Back to the results, and the link to the start page above the rows.
  Key("alt+Left");
  ASSERT_TRUE(WaitUntil(results_shown, 20s)) << Listing();
  const std::optional<Node> start = Find(Tree(), "link", "Русский язык: части речи");
  ASSERT_TRUE(start) << Listing();
  ClickOn(*start);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Page().find("template_search_link") == std::string::npos &&
               Find(Tree(), "heading", "Части речи").has_value();
      },
      20s))
      << Listing();
  // The bar would have opened as the page was asked for, before it came in.
  EXPECT_EQ(FindCount(), "");
  EXPECT_EQ(SelectedMatchPixels(*main), 0);
}

}  // namespace

namespace {

// The program's own dialogs, with a window manager and without: the
// settings dialog driven by keyboard alone, and a message box, each control
// named as a screen reader says it.
class DialogsTest : public AccessibilityTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithOpenbox() const override { return GetParam(); }
};

TEST_P(DialogsTest, settingsDialog_startsAtTheFirstListEachTime_tabReachesItsButtons_messageBoxIsNamed) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "push button", "Настройки").has_value(); }, 30s)) << Listing();
  const std::string pid = std::to_string(program_->pid());
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    Capture({TAVREL_ATSPI_SCRIPT, "press", pid, "Настройки"});
    ASSERT_TRUE(WaitUntil([] { return !VisibleWindows("Настройки").empty(); }, 20s)) << "no settings dialog";
    ASSERT_TRUE(WaitUntil([&] { return Focused() == "combo box Размер текста"; }, 20s)) << Listing();
    const std::vector<Node> tree = Tree();
    for (const char* button : {"Применить", "Закрыть"}) EXPECT_TRUE(Find(tree, "push button", button)) << button;
    EXPECT_TRUE(Find(tree, "combo box", "Стиль текста"));
    // The first opening leaves the keyboard on the second list.
    Key("Tab");
    ASSERT_TRUE(WaitUntil([&] { return Focused() == "combo box Стиль текста"; }, 20s)) << Listing();
    if (showing == 1) {
      Key("Escape");
      ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Настройки").empty(); }, 20s)) << "Esc left it open";
      continue;
    }
    Key("Tab");
    ASSERT_TRUE(WaitUntil([&] { return Focused() == "push button Применить"; }, 20s)) << Listing();
    Key("Tab");
    ASSERT_TRUE(WaitUntil([&] { return Focused() == "push button Закрыть"; }, 20s)) << Listing();
    Key("Return");
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Настройки").empty(); }, 20s)) << "Enter on Close";
  }

  // The second add of the page shown asks; the box names all it holds.
  Capture({TAVREL_ATSPI_SCRIPT, "press", pid, "Добавить в избранное"});
  ASSERT_TRUE(WaitUntil([&] { return ReadAll(root_ / "fav.dat").size() == 54016; }, 20s));
  Capture({TAVREL_ATSPI_SCRIPT, "press", pid, "Добавить в избранное"});
  std::vector<Node> tree;
  ASSERT_TRUE(WaitUntil(
      [&] {
        tree = Tree();
        return Find(tree, "alert", "Tavrel").has_value() && Find(tree, "push button", "ОК").has_value();
      },
      20s))
      << Listing();
  EXPECT_TRUE(Find(tree, "image", "Сведения")) << Listing();
  EXPECT_TRUE(Find(tree, "label", "Данная страница уже добавлена в избранное")) << Listing();
  ASSERT_TRUE(WaitUntil([&] { return Focused() == "push button ОК"; }, 20s)) << Listing();
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return !Find(Tree(), "alert", "Tavrel").has_value(); }, 20s)) << Listing();
}

// The course chooser of a start without a course: Qt's folder dialog, read
// as a screen reader reads it, every control named in Russian. A list is
// named by the entry it shows (a folder) and labelled by the label beside
// it, as Qt does on Linux; the entries are the folders' own names, and the
// folder's row has no English kind or date.
class ChooserTest : public AccessibilityTest {
 protected:
  bool WithCourse() const override { return false; }
};

bool Cyrillic(const std::string& utf8) {
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead == 0xD0 || lead == 0xD1) return true;
  }
  return false;
}

TEST_F(ChooserTest, everyControlOfTheChooser_hasARussianName) {
  std::vector<Node> tree;
  ASSERT_TRUE(WaitUntil(
      [&] {
        tree = Tree();
        return Find(tree, "push button", "Выбрать").has_value() && Find(tree, "push button", "Отмена").has_value();
      },
      60s))
      << Listing();
  EXPECT_TRUE(Find(tree, "dialog", "Открыть курс")) << Listing();
  int controls = 0;
  for (const Node& n : tree) {
    if (n.states.find("showing") == std::string::npos || n.states.find("focusable") == std::string::npos) continue;
    if (n.role == "list item") continue;  // a folder's own name
    ++controls;
    // The folder's row: its name, size, kind and date.
    if (n.role == "table cell") {
      EXPECT_EQ(n.name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos)
          << "table cell '" << n.name << "'";
      continue;
    }
    if (n.role == "combo box") {
      EXPECT_FALSE(n.name.empty()) << "a combo box without its entry";
      continue;
    }
    EXPECT_TRUE(Cyrillic(n.name)) << n.role << " '" << n.name << "'";
  }
  EXPECT_GE(controls, 10) << Listing();
  Key("Escape");
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << "cancelled, the program ends";
}

INSTANTIATE_TEST_SUITE_P(Desktop, DialogsTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
  return param.param ? std::string("openbox") : std::string("noWindowManager");
});

}  // namespace

TEST_F(AccessibilityTest, pageMenu_isReadAsAMenuOfNamedItems_theFirstThatActsHasTheFocus) {
  ASSERT_TRUE(WaitUntil([&] { return Find(Tree(), "heading", "Части речи").has_value(); }, 30s)) << Listing();
  const std::optional<Geometry> main = MainWindow();
  ASSERT_TRUE(main);
  Click(main->x + 985, main->y + 700);
  // What a screen reader hears: the focus going into the menu.
  const fs::path ready = root_ / "listening";
  std::string heard;
  std::thread listen([&] {
    heard = Capture({TAVREL_ATSPI_SCRIPT, "focus", std::to_string(program_->pid()), ready.string(), "8"});
  });
  const bool listening = WaitUntil([&] { return fs::exists(ready); }, 20s);
  if (listening) Key("shift+F10");
  listen.join();
  ASSERT_TRUE(listening);
  std::vector<std::string> items;
  std::string focused, menu;
  std::istringstream lines(heard);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 4) continue;
    if (f[0] == "item" && f[2] == "menu item" && items.size() < 9) items.push_back(f[3]);
    if (f[0] == "focus" && focused.empty()) focused = f[3];
    if (f[0] == "menu" && menu.empty()) menu = f[2] + " " + f[3];
  }
  EXPECT_EQ(menu, "popup menu Меню страницы") << heard;
  EXPECT_EQ(items, (std::vector<std::string>{"Назад", "Вперёд", "Найти на странице…", "Крупнее", "Мельче",
                                             "Обычный размер", "Ночное чтение", "Печать…", "Копировать"}))
      << heard;
  // The start page has no page before or after: the first that acts is Find.
  EXPECT_EQ(focused, "Найти на странице…") << heard;
  Key("Escape");
}
