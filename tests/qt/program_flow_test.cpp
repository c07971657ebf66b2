// The program's own parts on the real toolkit: the start-up sequence, page
// preparation and the navigation dispatch behind a real web view. A link
// clicked in the shown page reaches the dispatch, is prepared, and is what
// the view shows next, with its fragment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "platform/posix/instance_marker_posix.h"
#include "platform/qt/browser_qt.h"
#include "platform/qt/clock_qt.h"
#include "platform/qt/event_loop_qt.h"
#include "platform/qt/image_decoder_qt.h"
#include "platform/qt/modal_dialog_qt.h"
#include "platform/qt/registry_qt.h"
#include "platform/qt/timer_qt.h"
#include "platform/qt/window_system_qt.h"
#include "platform/volume_mixer.h"
#include "qt_wait.h"
#include "settings/settings.h"
#include "shell/main.h"
#include "skin/config_file.h"

namespace tavrel {
namespace {

// The learner's settings, kept in memory only.
class MemorySettings final : public tavrel::platform::UserSettings {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override {
    const auto it = values_.find(section + "/" + key);
    return it == values_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) override {
    values_[section + "/" + key] = value;
  }

 private:
  std::map<std::string, std::string> values_;
};

namespace fs = std::filesystem;
using base::W;

bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 30000) {
  return qt_tests::WaitUntil(done, timeout_ms);
}

// Boxes are answered at once and recorded: a modal box would stop the test.
class RecordingBoxes final : public platform::MessageBoxes {
 public:
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string& text) override {
    shown.push_back(base::ToUtf8(text));
    return platform::Answer::Ok;
  }
  std::vector<std::string> shown;
};

class NoExit final : public platform::Process {
 public:
  void Exit(int code) override { ADD_FAILURE() << "exit " << code; }
};

// The flows here change no volume.
class NoVolume final : public platform::VolumeMixer {
 public:
  std::optional<std::uint32_t> GetVolume() override { return std::nullopt; }
  bool SetVolume(std::uint32_t) override { return false; }
};

class NoLauncher final : public platform::Launcher {
 public:
  bool CanContain() override { return true; }
  bool Start(const platform::Launch&) override { return false; }
};

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Page(const std::string& body_utf8) {
  return W("<?template_top=top.html;template_bot=bottom.html;title=Страница;?>\r\n" + body_utf8 + "\r\n");
}

class ProgramFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
    std::string cfg;
    ASSERT_TRUE(skin::EncodeConfig({"MAINFORM_width=1100", "MAINFORM_height=800", "DATACENTER_top=10",
                                    "DATACENTER_bottom=10", "DATACENTER_left=10", "DATACENTER_right=10",
                                    "BUTTON1=data,html,index.html,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,"},
                                   cfg));
    Write(root_ / "settings.cfg", cfg);
    Write(root_ / "save.cfg", "0\r\n0\r\n");
    Write(root_ / "skin.dll", std::string(39716, '\0'));
    Write(root_ / "data/patterns/favorities.tpl", "prefix=<table>;\r\n");
    Write(root_ / "data/patterns/search.tpl", "prefix=<ul>;\r\n");
    Write(root_ / "data/patterns/top.html", "<html><body>\r\n");
    Write(root_ / "data/patterns/bottom.html", "</body></html>\r\n");
    Write(root_ / "data/index.html",
          Page("<p>Начало курса</p><a id=\"next\" href=\"Уроки/Урок2.html#ex3\">Урок 2</a>"));
    // On disk in other letter case than the link: found as on Windows.
    Write(root_ / "data/УРОКИ/урок2.HTML",
          Page("<p id=\"top\">Второй урок</p><div style=\"height:4000px\"></div>"
               "<p id=\"ex3\">Упражнение 3</p><div style=\"height:4000px\"></div>"));
  }

  // Runs JavaScript in the main browser and waits for its result.
  QVariant Script(const QString& script) {
    return qt_tests::RunScript(*view()->page(), script, 30000).value_or(QVariant());
  }
  QWebEngineView* view() { return windows_.WebViewFor(*app_->main_window().form().Find("datacenter")); }
  std::string Prepared() { return Read(root_ / "data/tmp.html"); }

  QTemporaryDir dir_;
  fs::path root_;
  RecordingBoxes boxes_;
  NoExit process_;
  platform::qt::QtEventLoop loop_;
  platform::qt::QtTimers timers_;
  platform::qt::QtRegistry registry_;
  platform::PosixInstanceMarker marker_;
  platform::qt::QtImageDecoder images_;
  platform::qt::QtWindowSystem windows_;
  NoLauncher launcher_;
  platform::qt::QtClock clock_;
  platform::qt::QtModalDialogs dialogs_{windows_};
  MemorySettings user_settings_;
  NoVolume volume_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<shell::Application> app_;

  void Start() {
    platform_ = std::make_unique<platform::Platform>(
        platform::Platform{boxes_, process_, loop_, timers_, registry_, marker_, images_, windows_, launcher_,
                           clock_, dialogs_, user_settings_, root_.string() + "/"});
    app_ = std::make_unique<shell::Application>(*platform_, shell::Application::Outside{volume_},
                                                std::make_shared<platform::Picture>());
    app_->Start();
  }
};

TEST_F(ProgramFlowTest, clickedLink_isPreparedAndShownWithItsFragment) {
  Start();
  // The start button showed the start page; its load hid the splash.
  ASSERT_TRUE(WaitUntil([&] { return Prepared().find(W("Начало курса")) != std::string::npos; }));
  ASSERT_TRUE(WaitUntil([&] { return !app_->startup_window().form().visible(); }))
      << "the first page did not hide the start-up window";
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  EXPECT_EQ(Script("document.body.style.borderStyle").toString(), "none");

  Script("document.getElementById('next').click()");
  ASSERT_TRUE(WaitUntil([&] { return Prepared().find(W("Второй урок")) != std::string::npos; })) << Prepared();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Второй урок"); }));
  EXPECT_EQ(view()->url().fragment(), "ex3");
  EXPECT_GT(Script("window.scrollY").toDouble(), 1000.0) << "not scrolled to the fragment";
  EXPECT_EQ(app_->main_window().CurDoc.doc_path, W("Уроки\\Урок2.html"));
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

TEST_F(ProgramFlowTest, linkToAMissingPage_reportsOnceAndKeepsTheShownPage) {
  Write(root_ / "data/index.html", Page("<p>Начало курса</p><a id=\"next\" href=\"nowhere.html\">x</a>"));
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  Script("document.getElementById('next').click()");
  ASSERT_TRUE(WaitUntil([&] { return !boxes_.shown.empty(); }));
  // Give a looping "not found" a chance to show itself.
  WaitUntil([] { return false; }, 1500);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_NE(boxes_.shown[0].find("nowhere.html"), std::string::npos) << boxes_.shown[0];
  EXPECT_TRUE(Script("document.body.innerText").toString().contains("Начало курса"));
}

// Links that lead out of the course, in every spelling a page can give them
// to the engine: each is a missing page, and nothing of the file outside
// reaches the page shown.
TEST_F(ProgramFlowTest, linksLeadingOutOfTheCourse_areMissingPagesInEverySpelling) {
  QTemporaryDir away;
  ASSERT_TRUE(away.isValid());
  const fs::path outside(away.path().toStdString());
  Write(outside / "secret.html", "SECRET of the learner");
  const std::string name = outside.filename().string();
  fs::create_symlink(outside / "secret.html", root_ / "data/link.html");
  fs::create_symlink(outside, root_ / "data/away");
  std::string ups;
  for (int i = 0; i < 16; ++i) ups += "..%5c";
  const std::vector<std::string> hrefs = {
      "..%5c..%5c..%5c" + name + "%5csecret.html",
      "..%2f..%2f..%2f" + name + "%2fsecret.html",
      "%2e%2e%5c%2e%2e%5c%2e%2e%5c" + name + "%5csecret.html",
      "../../../" + name + "/secret.html",
      ups + "etc%5cpasswd",
      outside.string() + "/secret.html",
      "file://" + outside.string() + "/secret.html",
      "file:///etc/passwd",
      "link.html",
      "away/secret.html",
  };
  std::string links;
  for (std::size_t i = 0; i < hrefs.size(); ++i) {
    links += "<a id=\"l" + std::to_string(i) + "\" href=\"" + hrefs[i] + "\">" + std::to_string(i) + "</a> ";
  }
  Write(root_ / "data/index.html", Page("<p>Начало курса</p>" + links));
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  for (std::size_t i = 0; i < hrefs.size(); ++i) {
    SCOPED_TRACE(hrefs[i]);
    const std::size_t before = boxes_.shown.size();
    Script(QString::fromStdString("document.getElementById('l" + std::to_string(i) + "').click()"));
    ASSERT_TRUE(WaitUntil([&] { return boxes_.shown.size() > before; })) << "no message";
    EXPECT_NE(boxes_.shown.back().find("не найден"), std::string::npos) << boxes_.shown.back();
    EXPECT_EQ(Prepared().find("SECRET"), std::string::npos);
    EXPECT_EQ(Prepared().find("root:"), std::string::npos);
    EXPECT_TRUE(Script("document.body.innerText").toString().contains("Начало курса"));
  }
}

// The web engine keeps style sheets it has loaded; after Apply the page must
// be drawn with the new data/style.css all the same.
TEST_F(ProgramFlowTest, applyInTheSettingsDialog_showsThePageWithTheNewStyleSheet) {
  std::string cfg;
  ASSERT_TRUE(skin::EncodeConfig({"MAINFORM_width=1100", "MAINFORM_height=800", "DATACENTER_top=10",
                                  "DATACENTER_bottom=10", "DATACENTER_left=10", "DATACENTER_right=10",
                                  "BUTTON1=data,html,index.html,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                                  "SKIN1=red,red.css,red.css", "SKIN2=blue,blue.css,blue.css", "START_button=1"},
                                 cfg));
  Write(root_ / "settings.cfg", cfg);
  Write(root_ / "data/patterns/top.html",
        "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>\r\n");
  Write(root_ / "data/red.css", "body { color: rgb(255, 0, 0); }\n");
  Write(root_ / "data/blue.css", "body { color: rgb(0, 0, 255); }\n");
  Write(root_ / "data/style.css", Read(root_ / "data/red.css"));
  Write(root_ / "data/index.html", Page("<p>Начало курса</p><a id=\"opt\" href=\"?opt\">Настройки</a>"));
  Start();
  const auto colour = [&] {
    return Script("document.body ? getComputedStyle(document.body).color : ''").toString();
  };
  ASSERT_TRUE(WaitUntil([&] { return colour() == "rgb(255, 0, 0)"; })) << colour().toStdString();

  // The user opens the dialog from the page, picks the second style, Apply.
  settings::Tsett& sett = app_->settings_dialog();
  QTimer user;
  bool applied = false;
  QObject::connect(&user, &QTimer::timeout, view(), [&] {
    if (applied || !sett.form().visible()) return;
    applied = true;
    sett.form().Find("textstyle")->SetItemIndex(1);
    sett.form().Find("Image1")->on_click();
  });
  user.start(20);
  Script("document.getElementById('opt').click()");
  ASSERT_TRUE(WaitUntil([&] { return applied && !sett.form().visible(); }));
  EXPECT_EQ(Read(root_ / "data/style.css"), Read(root_ / "data/blue.css"));
  EXPECT_TRUE(WaitUntil([&] { return colour() == "rgb(0, 0, 255)"; }))
      << "still drawn with " << colour().toStdString();
  EXPECT_EQ(Read(root_ / "save.cfg"), "0\r\n1\r\n");
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

TEST_F(ProgramFlowTest, addLink_storesThePage_theFavouritesPageListsIt_itsDeleteLinkRemovesIt) {
  Write(root_ / "data/patterns/favorities.tpl",
        "prefix=<table>;\r\npre_even=<tr><td>;\r\npost_even=<a href=\"fav.tmp?delete=\">x</a></td></tr>;\r\n");
  Write(root_ / "data/index.html", Page("<p>Начало курса</p><a id=\"add\" href=\"?add\">В избранное</a>"
                                        "<a id=\"favs\" href=\"favs.html\">Избранное</a>"));
  Write(root_ / "data/favs.html", Page("<p>Избранное</p><? include('data\\fav.tmp') ?>"));
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  EXPECT_EQ(Read(root_ / "data/fav.tmp"), "<table>\r\n") << "rendered once after the start page";
  Script("document.getElementById('add').click()");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "fav.dat"); }));
  const std::string fav = Read(root_ / "fav.dat");
  ASSERT_EQ(fav.size(), 54016u);
  EXPECT_EQ(fav.substr(183, 11), "\x0aindex.html");
  // The header stands on one line: the title is what lies between its first
  // "=" and its first ";".
  EXPECT_EQ(fav.substr(183 + 276, 9), "\x08top.html");
  EXPECT_EQ(Read(root_ / "data/fav.tmp"),
            W("<table><tr><td><a href=\"index.html\" class=\"template_favor_link\">top.html</a>"
              "<a href=\"fav.tmp?delete=0\">x</a></td></tr>\r\n"));

  // The page that takes in the list, and a click on its delete link. The
  // add has shown the start page again: the link is clicked once it is there.
  ASSERT_TRUE(WaitUntil([&] {
    Script("var a = document.getElementById('favs'); if (a) a.click();");
    return WaitUntil([&] { return Prepared().find(W("<p>Избранное</p>")) != std::string::npos; }, 1000);
  }));
  ASSERT_TRUE(WaitUntil([&] {
    return Script("document.querySelector('a.template_favor_link') ? 1 : 0").toInt() == 1;
  })) << base::ToUtf8(Prepared());
  Script("document.querySelector('a[href*=delete]').click()");
  ASSERT_TRUE(WaitUntil([&] { return Read(root_ / "fav.dat") == std::string(54016, '\0'); }));
  EXPECT_EQ(Read(root_ / "data/fav.tmp"), "<table>\r\n");
  // The current page is shown again, without the entry.
  EXPECT_TRUE(WaitUntil([&] {
    return Script(
               "document.body && document.body.innerText.includes('Избранное') && "
               "!document.querySelector('a.template_favor_link') ? 1 : 0")
               .toInt() == 1;
  }));
  EXPECT_EQ(app_->main_window().CurDoc.doc_path, "favs.html");
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

// The page's GET form: the query typed into it reaches the search, whose
// results page, prepared like any page, is what the view shows next.
TEST_F(ProgramFlowTest, queryTypedIntoThePagesSearchForm_showsTheResultsPage) {
  Write(root_ / "data/patterns/search.tpl",
        "prefix=<table id=results>;\r\npostfix=</table>;\r\npre_even=<tr class=even><td>;\r\n"
        "post_even=</td></tr>;\r\npre_odd_row=<tr class=odd><td>;\r\npost_odd_row=</td></tr>;\r\n"
        "empty=<p>nothing</p>;\r\n");
  Write(root_ / "data/index.html",
        Page("<p>Начало курса</p><form action=\"index.html\" method=\"get\">"
             "<input type=\"text\" name=\"keyword\" id=\"q\">"
             "<input type=\"submit\" name=\"submit\" id=\"go\" value=\"Найти\"></form>"));
  Write(root_ / "data/lessons/home.html",
        W("<?template_top=;template_bot=;title=Урок о доме;?>\r\n<p>Мой ДОМ</p>\r\n"));
  Write(root_ / "data/lessons/garden.html", W("<?title=Сад;?>\r\n<p>сад</p>\r\n"));
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));

  Script("document.getElementById('q').value = 'дом'; document.getElementById('go').click()");
  ASSERT_TRUE(WaitUntil([&] {
    return Script("document.getElementById('results') ? document.body.innerText : ''")
        .toString()
        .contains("Урок о доме");
  })) << Prepared();
  EXPECT_FALSE(Script("document.body.innerText").toString().contains("Сад"));
  EXPECT_EQ(app_->main_window().form().Find("searcher")->text(), W("дом"));
  EXPECT_NE(Read(root_ / "data/vorna_search.tmp").find(W("<a href=\"lessons\\home.html\"")), std::string::npos);
  EXPECT_EQ(app_->main_window().CurDoc.doc_path, "vorna_search.tmp");
  // The row links into data\ as prepared.
  EXPECT_TRUE(Script("document.querySelector('#results a').href").toString().endsWith("/data/lessons/home.html"))
      << Script("document.querySelector('#results a').href").toString().toStdString();
  EXPECT_FALSE(platform::qt::QtWindowSystem::BusyCursorShown());
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

}  // namespace

// ---- reading comfort: the keys against the real window and web view --------

QWidget* MainWindow(shell::Application& app, platform::qt::QtWindowSystem& windows) {
  return windows.WindowFor(app.main_window().form());
}

std::string Listing(const fs::path& folder) {
  std::string names;
  for (const auto& e : fs::directory_iterator(folder)) names += e.path().filename().string() + " ";
  return names;
}

// The text of a PDF file as a PDF reader finds it; "no reader" without one.
std::string PdfText(const fs::path& pdf) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
  if (!reader.waitForStarted(5000)) return "no reader";
  reader.waitForFinished(30000);
  return reader.readAllStandardOutput().toStdString();
}

TEST_F(ProgramFlowTest, altLeftAndAltRight_showTheFormerPageAgain_preparedAnew) {
  Start();
  const auto text = [&] { return Script("document.body ? document.body.innerText : ''").toString(); };
  ASSERT_TRUE(WaitUntil([&] { return text().contains("Начало курса"); }));
  Script("document.getElementById('next').click()");
  ASSERT_TRUE(WaitUntil([&] { return text().contains("Второй урок"); }));
  // The start page's file changes: going back prepares it anew.
  Write(root_ / "data/index.html", Page("<p>Начало курса, заново</p>"));
  QWidget* window = MainWindow(*app_, windows_);
  QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return text().contains("заново"); })) << text().toStdString();
  EXPECT_NE(Prepared().find(W("заново")), std::string::npos);
  QTest::keyClick(window, Qt::Key_Right, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return text().contains("Второй урок"); }));
  EXPECT_EQ(view()->url().fragment(), "ex3");
  // The mouse's back button on the page does the same.
  QWidget* page_widget = view()->focusProxy() ? view()->focusProxy() : view();
  QTest::mousePress(page_widget, Qt::BackButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_TRUE(WaitUntil([&] { return text().contains("заново"); }));
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

TEST_F(ProgramFlowTest, ctrlF_findsAWordWithoutRegardToCase_andReportsTheCount) {
  Write(root_ / "data/index.html", Page("<p>Дом, дом и ДОМ. Начало курса</p>"));
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  QWidget* window = MainWindow(*app_, windows_);
  QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
  platform::Control* text = app_->main_window().form().Find("find_text");
  platform::Control* count = app_->main_window().form().Find("find_count");
  ASSERT_TRUE(text && count);
  ASSERT_TRUE(text->visible());
  auto* edit = qobject_cast<QLineEdit*>(windows_.WidgetFor(*text));
  ASSERT_NE(edit, nullptr);
  // The window need not be the active one under a bare X server.
  EXPECT_EQ(edit->window()->focusWidget(), edit);
  for (const QChar c : QString::fromUtf8("дом")) {
    QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  EXPECT_TRUE(WaitUntil([&] { return base::ToUtf8(count->text()).find(" из 3") != std::string::npos; }))
      << base::ToUtf8(count->text());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return base::ToUtf8(count->text()) == "2 из 3"; })) << base::ToUtf8(count->text());
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(text->visible());
}

TEST_F(ProgramFlowTest, ctrlPlus_zoomsThePage_keptForTheNextStart) {
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  const double width = Script("window.innerWidth").toDouble();
  QWidget* window = MainWindow(*app_, windows_);
  QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view()->zoomFactor(), 1.25);
  // Larger on screen: fewer CSS pixels fit in the same view.
  EXPECT_TRUE(WaitUntil([&] { return Script("window.innerWidth").toDouble() < width * 0.85; }));
  // The next page keeps it, and so does the next start.
  Script("document.getElementById('next').click()");
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Второй урок"); }));
  EXPECT_DOUBLE_EQ(view()->zoomFactor(), 1.25);
  app_.reset();
  Start();
  ASSERT_TRUE(WaitUntil([&] {
    return view() && Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса");
  })) << "no page after the restart";
  EXPECT_DOUBLE_EQ(view()->zoomFactor(), 1.25);
  EXPECT_TRUE(WaitUntil([&] { return Script("window.innerWidth").toDouble() < width * 0.85; }));
}

// Ctrl+P through the print dialog. Without a printer (as here) the dialog
// offers a PDF file named after the page's header title (not the template's
// title element), in the home folder where there is no documents folder.
TEST_F(ProgramFlowTest, ctrlP_printDialogWithoutAPrinter_savesAPdfWithThePagesText) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
  const QByteArray home = qgetenv("HOME");
  const fs::path folder = root_ / "дом";
  fs::create_directories(folder);
  qputenv("HOME", QByteArray::fromStdString(folder.string()));
  Write(root_ / "data/patterns/top.html", W("<html><head><title>Урок</title></head><body>\r\n"));
  Write(root_ / "data/index.html", Page("<p>Начало курса</p><p>Printed words</p>"));
  Start();
  ASSERT_TRUE(WaitUntil(
      [&] { return Script("document.body ? document.body.innerText : ''").toString().contains("Начало курса"); }));
  QString file_in_dialog;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    answer.stop();
    file_in_dialog = dialog->printer()->outputFileName();
    dialog->accept();
  });
  answer.start(50);
  QTest::keyClick(MainWindow(*app_, windows_), Qt::Key_P, Qt::ControlModifier);
  answer.stop();
  qputenv("HOME", home);
  const fs::path pdf = folder / "Страница.pdf";
  EXPECT_EQ(file_in_dialog.toStdString(), pdf.string());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 1000; }, 20000)) << Listing(folder);
  EXPECT_EQ(Read(pdf).substr(0, 5), "%PDF-");
  // The text stays text: a PDF reader finds it.
  const std::string text = PdfText(pdf);
  if (text == "no reader") GTEST_SKIP() << "needs pdftotext to read the PDF";
  EXPECT_NE(text.find("Printed words"), std::string::npos) << text;
  EXPECT_NE(text.find("Начало курса"), std::string::npos) << text;
}

}  // namespace tavrel
