#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "platform/form.h"
#include "platform/qt/browser_qt.h"
#include "platform/qt/window_system_qt.h"
#include "qt_wait.h"

namespace tavrel::platform::qt {
namespace {

using base::W;

constexpr int kWaitMs = 20000;  // a fault fails the test instead of hanging it
constexpr int kSettleMs = 500;  // long enough for a wrong load or report to show

bool WaitUntil(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
  return qt_tests::WaitUntil(done, timeout_ms);
}

void Spin(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

std::string Cp1251(const QString& text) { return W(text.toStdString()); }

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A prepared page as the core writes it: Windows-1251, no charset declared,
// tall enough that the fragment #ex3 scrolls.
std::string PageHtml(const std::string& text_utf8, const std::string& extra_utf8 = "") {
  return W(
      "<html><head><title>Курс</title><link rel=\"stylesheet\" href=\"style.css\"></head>"
      "<body><p id=\"t\">" +
      text_utf8 + "</p><p>Этот урок написан по-русски, как и весь курс.</p>" + extra_utf8 +
      "<img id=\"pic\" src=\"pic.png\"><div style=\"height: 3000px\"></div>"
      "<p id=\"ex3\">Упражнение 3</p><div style=\"height: 3000px\"></div></body></html>");
}

// A course folder with a Cyrillic name on the way to data\, so the address
// carries non-ASCII text in both directions, and a WebView control of an
// attached form.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    data_ = temp_.path() + QString::fromUtf8("/Курс/data");
    ASSERT_TRUE(QDir().mkpath(data_));
    WriteFile(data_ + "/style.css", "body { border: 4px solid red; }");
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(data_ + "/pic.png"));

    form_.SetBounds({0, 0, 640, 480});
    control_ = &form_.Add("datacenter", ControlKind::WebView);
    control_->SetBounds({0, 0, 640, 480});
    windows_.Attach(form_);
    form_.Show();
    browser_ = windows_.BrowserFor(*control_);
    ASSERT_NE(browser_, nullptr);
    view_ = windows_.WebViewFor(*control_);
    ASSERT_NE(view_, nullptr);
    browser_->on_before_navigate = [this](const std::string& address) { reported_.push_back(address); };
    browser_->on_document_complete = [this] { ++completed_; };
  }

  void WritePage(const std::string& html, const QString& name = "tmp.html") {
    WriteFile(data_ + "/" + name, html);
  }

  // The address as the core's ShowPage builds it: "\" separators, 8-bit.
  std::string Address(const std::string& fragment = "") const {
    std::string path = Cp1251(data_ + "/tmp.html");
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return "file://" + path + fragment;
  }

  // The address a navigation to data/`rest` is reported with.
  std::string Reported(const std::string& rest_utf8) const {
    return "file://" + Cp1251(data_) + "/" + W(rest_utf8);
  }

  bool WaitForCompleted(int count) {
    return WaitUntil([&] { return completed_ >= count; });
  }

  // Shows tmp.html through Navigate and waits for it.
  void Show(const std::string& html, const std::string& fragment = "") {
    WritePage(html);
    const int before = completed_;
    browser_->Navigate(Address(fragment));
    ASSERT_TRUE(WaitForCompleted(before + 1));
  }

  QVariant Js(const QString& script) {
    const std::optional<QVariant> result = qt_tests::RunScript(*view_->page(), script, kWaitMs);
    EXPECT_TRUE(result.has_value()) << "no answer to " << script.toStdString();
    return result.value_or(QVariant());
  }

  QString Text() { return Js("document.getElementById('t').textContent").toString(); }
  int ScrollY() { return Js("window.scrollY").toInt(); }

  QTemporaryDir temp_;
  QString data_;
  std::vector<std::exception_ptr> errors_;
  QtWindowSystem windows_{[this](std::exception_ptr error) { errors_.push_back(error); }};
  Form form_{"Form1"};
  Control* control_ = nullptr;
  Browser* browser_ = nullptr;
  QWebEngineView* view_ = nullptr;
  std::vector<std::string> reported_;
  int completed_ = 0;
};

TEST_F(BrowserTest, onlyWebViewControlsHaveABrowser) {
  Control& label = form_.Add("label", ControlKind::Image);
  EXPECT_EQ(windows_.BrowserFor(label), nullptr);
  Form other("Form3");
  Control& detached = other.Add("datacenter", ControlKind::WebView);
  EXPECT_EQ(windows_.BrowserFor(detached), nullptr);
}

// The engine starts before the first page is asked for (the program's
// start-up window waits meanwhile), and its empty start document is nobody's.
TEST_F(BrowserTest, engineStartsBeforeTheFirstNavigate_unreported) {
  EXPECT_TRUE(WaitUntil([&] { return view_->page()->renderProcessPid() > 0; }))
      << "no renderer before the first page";
  EXPECT_TRUE(WaitUntil([&] { return Js("document.readyState").toString() == "complete"; }));
  EXPECT_EQ(Js("location.href").toString(), "about:blank");
  QElapsedTimer settle;
  settle.start();
  WaitUntil([&] { return settle.elapsed() > 300; });
  EXPECT_EQ(completed_, 0);
  EXPECT_TRUE(reported_.empty());
  EXPECT_FALSE(browser_->HasDocument());
  // Warmed up, the document is as blank as it came, and its renderer is
  // the one the first page takes over.
  EXPECT_EQ(Js("document.body ? document.body.childNodes.length : 0").toInt(), 0);
  const qint64 renderer = view_->page()->renderProcessPid();

  Show(PageHtml("Первая"));
  EXPECT_EQ(view_->page()->renderProcessPid(), renderer);
  EXPECT_EQ(completed_, 1);
  EXPECT_TRUE(browser_->HasDocument());
  EXPECT_EQ(Text(), QString::fromUtf8("Первая"));
  EXPECT_TRUE(reported_.empty());
}

// A browser the window keeps hidden and never navigates (the main window's
// second one) holds no renderer process: only the one that shows pages
// starts the engine early.
TEST(QtBrowserIdle, hiddenWebView_startsNoRenderer) {
  QtWindowSystem windows;
  Form form("Form1");
  form.SetBounds({0, 0, 640, 480});
  Control& shown = form.Add("datacenter", ControlKind::WebView);
  shown.SetBounds({0, 0, 640, 480});
  Control& idle = form.Add("mailcenter", ControlKind::WebView);
  idle.SetBounds({0, 0, 0, 0});
  idle.SetVisible(false);
  windows.Attach(form);
  form.Show();
  QWebEngineView* view = windows.WebViewFor(shown);
  QWebEngineView* idle_view = windows.WebViewFor(idle);
  ASSERT_TRUE(view && idle_view);
  ASSERT_TRUE(WaitUntil([&] { return view->page()->renderProcessPid() > 0; })) << "no early renderer";
  Spin(kSettleMs);
  EXPECT_EQ(idle_view->page()->renderProcessPid(), 0);
}

// Records the lines of text added anywhere in the shown document from now
// on (a script of the program's adds them in its own world, but the document
// is one): window.lines, as "family/size/weight/style".
constexpr char kRecordAddedLines[] =
    "window.lines = []; new MutationObserver(function (records) {"
    "  records.forEach(function (r) { r.addedNodes.forEach(function (n) {"
    "    if (!n.querySelectorAll) return;"
    "    n.querySelectorAll('p').forEach(function (p) {"
    "      window.lines.push([p.style.fontFamily, p.style.fontSize, p.style.fontWeight, "
    "p.style.fontStyle].join('/'));"
    "    }); }); });"
    "}).observe(document.documentElement, {childList: true, subtree: true}); 0";

// The course's fonts are met in the blank document: a line of text for each
// family, size, weight and style is laid out and taken away again, the
// document stays blank and nobody is told. A family that would break out of
// the script stays a (faulty) family name.
TEST_F(BrowserTest, fontWarmUp_laysOutAndRemovesItsLinesInTheBlankDocument) {
  ASSERT_TRUE(WaitUntil(
      [&] { return Js("location.href + ' ' + document.readyState").toString() == "about:blank complete"; }));
  Js(kRecordAddedLines);
  browser_->WarmUpFonts({"'PT Serif', Georgia, serif", "x\"); document.title = ('broken\\"}, {16, 12.5});
  const auto lines = [&](const QString& family) {
    return Js("window.lines.filter(function (l) { return l.split('/')[0] === '" + family + "'; }).length").toInt();
  };
  // Four of each size: normal and bold, upright and italic.
  EXPECT_TRUE(WaitUntil([&] { return lines("\"PT Serif\", Georgia, serif") == 8; }))
      << Js("window.lines.join(' | ')").toString().toStdString();
  EXPECT_EQ(Js("window.lines.filter(function (l) { return l.indexOf('/12.5px/700/italic') > 0; }).length").toInt(),
            1);
  // The faulty name is no family: its lines have none.
  EXPECT_EQ(lines(""), 8);
  EXPECT_EQ(Js("document.title").toString(), "");
  EXPECT_EQ(Js("document.body ? document.body.childNodes.length : 0").toInt(), 0);
  // Once is enough: a second call adds nothing.
  Js("window.lines = []");
  browser_->WarmUpFonts({"Arial"}, {16});
  Spin(kSettleMs);
  EXPECT_EQ(Js("window.lines.length").toInt(), 0);
  EXPECT_EQ(completed_, 0);
  EXPECT_TRUE(reported_.empty());

  Show(PageHtml("Первая"));
  EXPECT_EQ(Text(), QString::fromUtf8("Первая"));
  EXPECT_TRUE(reported_.empty());
}

// Fonts that come once a page is asked for are too late, and are never put
// into a page of the course.
TEST_F(BrowserTest, fontWarmUp_afterTheFirstPage_leavesThePageAlone) {
  Show(PageHtml("Первая"));
  Js(kRecordAddedLines);
  browser_->WarmUpFonts({"Arial"}, {16});
  Spin(kSettleMs);
  EXPECT_EQ(Js("window.lines.length").toInt(), 0);
  EXPECT_EQ(Text(), QString::fromUtf8("Первая"));
}

TEST_F(BrowserTest, preparedPageLoadsAtItsFragmentWithItsPictureAndStyleAndLosesItsBorder) {
  EXPECT_FALSE(browser_->HasDocument());
  Show(PageHtml("Привет, мир"), "#ex3");

  EXPECT_TRUE(browser_->HasDocument());
  EXPECT_EQ(Text(), QString::fromUtf8("Привет, мир"));
  EXPECT_EQ(Js("document.characterSet").toString(), "windows-1251");
  EXPECT_EQ(Js("location.hash").toString(), "#ex3");
  EXPECT_TRUE(WaitUntil([&] { return ScrollY() > 1000; }));
  EXPECT_EQ(Js("document.getElementById('pic').naturalWidth").toInt(), 2);
  EXPECT_EQ(Js("getComputedStyle(document.body).borderTopStyle").toString(), "solid");

  browser_->SetBodyBorderNone();
  EXPECT_TRUE(
      WaitUntil([&] { return Js("getComputedStyle(document.body).borderTopStyle").toString() == "none"; }));
  EXPECT_EQ(Js("document.body.style.borderStyle").toString(), "none");
  EXPECT_TRUE(reported_.empty()) << "the program's own navigation was reported";
}

// Every page is tmp.html rewritten: the engine must not take the new one for
// the old (same URL) or scroll within the old (another fragment).
TEST_F(BrowserTest, rewrittenPageShowsFreshFromItsTopOrAtItsFragment) {
  Show(PageHtml("Первая"));
  Js("window.scrollTo(0, 2000)");
  ASSERT_TRUE(WaitUntil([&] { return ScrollY() > 1000; }));

  Show(PageHtml("Вторая"));
  EXPECT_EQ(Text(), QString::fromUtf8("Вторая"));
  Spin(kSettleMs);  // the engine restores an old position late
  EXPECT_EQ(ScrollY(), 0);

  Show(PageHtml("Третья"), "#ex3");
  EXPECT_EQ(Text(), QString::fromUtf8("Третья"));
  EXPECT_TRUE(WaitUntil([&] { return ScrollY() > 1000; }));

  Show(PageHtml("Четвёртая"), "#ex3");
  EXPECT_EQ(Text(), QString::fromUtf8("Четвёртая"));
  EXPECT_TRUE(reported_.empty());
}

struct RefusedCase {
  const char* name;
  const char* html;     // UTF-8, written into the page in Windows-1251
  const char* trigger;  // script that starts the navigation
  const char* address;  // reported, after the data folder
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedNavigationTest : public BrowserTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNavigationTest, isReportedOnceWithItsAddressAndNotFollowed) {
  const RefusedCase& c = GetParam();
  Show(PageHtml("Привет, мир", c.html));
  const QUrl shown = view_->url();
  const int completed = completed_;

  Js(QString::fromUtf8(c.trigger));
  ASSERT_TRUE(WaitUntil([&] { return !reported_.empty(); }));
  EXPECT_EQ(reported_.front(), Reported(c.address));

  Spin(kSettleMs);
  EXPECT_EQ(reported_.size(), 1u);
  EXPECT_EQ(view_->url(), shown);
  EXPECT_EQ(Text(), QString::fromUtf8("Привет, мир")) << "the page was left";
  EXPECT_EQ(completed_, completed) << "a refused navigation completed a document";
  EXPECT_TRUE(browser_->HasDocument());
}

constexpr char kClickLink[] = "document.querySelector('a').click()";

const RefusedCase kRefusedCases[] = {
    {"cyrillicFileNameWithQueryAndFragment", "<a href=\"Урок 2.html?x=1#Ex3\">дальше</a>", kClickLink,
     "Урок 2.html?x=1#Ex3"},
    {"getFormGivesWindows1251Escapes",
     "<form action=\"tmp.html\"><input name=\"keyword\" value=\"дом Дом\">"
     "<input type=\"submit\" name=\"submit\" value=\"Найти\"></form>",
     "document.querySelector('input[type=submit]').click()",
     "tmp.html?keyword=%E4%EE%EC+%C4%EE%EC&submit=%CD%E0%E9%F2%E8"},
    {"commandShowsNoErrorPage", "<a href=\"?opt\">настройки</a>", kClickLink, "tmp.html?opt"},
    {"characterOutsideTheCodePageStaysEscaped", "<a href=\"&#x4E2D;ж.html\">знак</a>", kClickLink,
     "%E4%B8%ADж.html"},
    {"script", "", "location.href = 'Урок.html'", "Урок.html"},
    {"frame", "",
     "var f = document.createElement('iframe'); f.src = 'Рамка.html';"
     "document.body.appendChild(f)",
     "Рамка.html"},
    {"newWindow", "<a href=\"Окно.html\" target=\"_blank\">окно</a>", kClickLink, "Окно.html"},
};

INSTANTIATE_TEST_SUITE_P(Browser, RefusedNavigationTest, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The engine takes a file page without Cyrillic letters for windows-1252;
// the course's forms must still send Windows-1251.
TEST_F(BrowserTest, formOfAPageWithoutCyrillicSendsWindows1251Escapes) {
  Show(
      "<html><body><form action=\"tmp.html\"><input name=\"keyword\"></form>"
      "<form action=\"tmp.html\" accept-charset=\"utf-8\"><input name=\"own\"></form>"
      "</body></html>");
  const struct {
    const char* form;  // script giving the form
    const char* address;
  } cases[] = {
      {"document.forms[0]", "tmp.html?keyword=%E4%EE%EC"},
      {"document.forms[1]", "tmp.html?own=%D0%B4%D0%BE%D0%BC"},  // its own choice stands
      {"(function () {"
       "  var f = document.body.appendChild(document.createElement('form'));"
       "  f.action = 'tmp.html';"
       "  f.appendChild(document.createElement('input')).name = 'late';"
       "  return f;"
       "})()",
       "tmp.html?late=%E4%EE%EC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    reported_.clear();
    Js(QString::fromUtf8("var f = %1; f.elements[0].value = 'дом'; f.requestSubmit()")
           .arg(QString::fromUtf8(c.form)));
    ASSERT_TRUE(WaitUntil([&] { return !reported_.empty(); }));
    EXPECT_EQ(reported_.front(), Reported(c.address));
  }
}

// Browsing leaves nothing behind per page: one history entry, and the
// addresses of the loads take turns between two.
TEST_F(BrowserTest, browsingKeepsOneHistoryEntryAndTwoAddresses) {
  std::set<QString> queries;
  for (int i = 0; i < 6; ++i) {
    Show(PageHtml("Страница " + std::to_string(i)), i % 2 == 0 ? "" : "#ex3");
    EXPECT_EQ(Text(), QString::fromUtf8("Страница ") + QString::number(i));
    EXPECT_EQ(view_->page()->history()->count(), 1) << i;
    queries.insert(view_->page()->url().query());
  }
  EXPECT_EQ(queries.size(), 2u);
  EXPECT_TRUE(reported_.empty());
}

// What the core's ShowPage does from its navigation handler: it may run a
// nested event loop (a modal dialog), then navigate to the newly prepared page.
TEST_F(BrowserTest, handlerRunsOutsideTheEngineAndItsNavigateTakesEffect) {
  Show(PageHtml("Привет, мир", "<a href=\"Урок.html\">урок</a>"));
  QString title_in_handler;
  browser_->on_before_navigate = [&](const std::string& address) {
    reported_.push_back(address);
    title_in_handler = Js("document.title").toString();
    WritePage(PageHtml("Урок"));
    browser_->Navigate(Address("#ex3"));
  };

  Js(kClickLink);
  ASSERT_TRUE(WaitUntil([&] { return Text() == QString::fromUtf8("Урок"); }));
  EXPECT_EQ(title_in_handler, QString::fromUtf8("Курс"));
  EXPECT_EQ(Js("location.hash").toString(), "#ex3");
  Spin(kSettleMs);
  ASSERT_EQ(reported_.size(), 1u) << "the program's own navigation was reported";
  EXPECT_EQ(reported_.front(), Reported("Урок.html"));
  EXPECT_EQ(completed_, 2);
}

// A page that asks for another one while it loads (a redirect written as a
// script in the page): the address goes to the program, and the page, which
// stays, still counts as loaded, once, however the engine reports it (at
// times only as the refused address's stopped load).
TEST_F(BrowserTest, pageAskingForAnotherWhileItLoads_stillCompletesOnce) {
  browser_->on_before_navigate = [&](const std::string& address) { reported_.push_back(address); };
  Show(PageHtml("Перенаправление", "<script>location.assign('next.html');</script>"));
  ASSERT_TRUE(WaitUntil([&] { return reported_.size() == 1; }));
  EXPECT_EQ(reported_.front(), Reported("next.html"));
  EXPECT_TRUE(browser_->HasDocument());
  EXPECT_EQ(Text(), QString::fromUtf8("Перенаправление"));
  Spin(kSettleMs);
  EXPECT_EQ(completed_, 1);
}

TEST_F(BrowserTest, linksWithinTheProgramsOwnPageAreFollowedUnreported) {
  Show(PageHtml("Привет, мир",
                "<a id=\"down\" href=\"#ex3\">вниз</a><a id=\"self\" href=\"tmp.html#ex3\">сюда</a>"));
  Js("document.getElementById('down').click()");
  EXPECT_TRUE(WaitUntil([&] { return ScrollY() > 1000; }));

  Js("window.scrollTo(0, 0)");
  Js("document.getElementById('self').click()");
  EXPECT_TRUE(WaitForCompleted(2));
  EXPECT_TRUE(WaitUntil([&] { return ScrollY() > 1000; }));
  Spin(kSettleMs);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(BrowserTest, addressWithoutAPathLoadsNothing) {
  Show(PageHtml("Привет, мир"));
  const QUrl shown = view_->url();
  browser_->Navigate("file://#ex3");
  browser_->Navigate("file://");
  browser_->Navigate("");
  Spin(kSettleMs);
  EXPECT_EQ(view_->url(), shown);
  EXPECT_EQ(completed_, 1);
  EXPECT_TRUE(browser_->HasDocument());
  EXPECT_TRUE(reported_.empty());
}

TEST_F(BrowserTest, missingFileCompletesWithoutADocument) {
  Show(PageHtml("Привет, мир"));
  browser_->Navigate("file://" + Cp1251(data_) + "\\nothing.html");
  ASSERT_TRUE(WaitForCompleted(2));
  EXPECT_FALSE(browser_->HasDocument());
  EXPECT_TRUE(reported_.empty());
}

TEST_F(BrowserTest, failingHandlersGoToTheErrorSink) {
  browser_->on_document_complete = [this] {
    ++completed_;
    throw std::runtime_error("complete");
  };
  browser_->on_before_navigate = [](const std::string&) { throw std::runtime_error("navigate"); };
  Show(PageHtml("Привет, мир", "<a href=\"Урок.html\">урок</a>"));
  Js(kClickLink);
  ASSERT_TRUE(WaitUntil([&] { return errors_.size() == 2; }));
  std::vector<std::string> messages;
  for (const auto& error : errors_) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      messages.push_back(e.what());
    }
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"complete", "navigate"}));
}

// The engine's own menu ("Back", "Reload", "View source") would take the
// pages out of the program's hands: a right click opens the program's menu
// alone, told what lies under the pointer, and hands the choice back.
TEST_F(BrowserTest, rightClick_opensTheProgramsMenuOnly_overALinkWithItsAddress) {
  Show(PageHtml(
      "Привет, мир",
      "<p><a id=\"l\" href=\"Урок.html\" style=\"display:inline-block;width:200px;height:40px\">урок</a></p>"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view_->window()));
  QWidget* surface = view_->focusProxy();
  ASSERT_NE(surface, nullptr);
  std::vector<MenuItem> items(2);
  items[0] = {1, W("Назад"), "Alt+Left", false};
  items[1] = {2, W("Открыть"), "", true};
  std::optional<MenuContext> asked, chosen_context;
  int chosen = -1;
  browser_->on_menu = [&](const MenuContext& context) {
    asked = context;
    return items;
  };
  browser_->on_menu_chosen = [&](int command, const MenuContext& context) {
    chosen = command;
    chosen_context = context;
  };
  // The menu runs a loop of its own: it is read and answered from inside it.
  QStringList texts;
  int menus = 0;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(top);
      if (!menu || !menu->isVisible()) continue;
      ++menus;
      for (QAction* action : menu->actions()) texts << action->text();
      watch.stop();
      // The greyed item is passed over.
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  watch.start();
  const QVariantList box = Js("(function () { var r = document.getElementById('l').getBoundingClientRect();"
                              " return [r.left + 10, r.top + 10]; })()")
                               .toList();
  ASSERT_EQ(box.size(), 2);
  QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
  ASSERT_TRUE(WaitUntil([&] { return chosen != -1; }));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(texts, (QStringList{QString::fromUtf8("Назад\tAlt+Left"), QString::fromUtf8("Открыть")}));
  EXPECT_EQ(chosen, 2);
  ASSERT_TRUE(asked && chosen_context);
  EXPECT_EQ(asked->link, Reported("Урок.html"));
  EXPECT_EQ(chosen_context->link, asked->link);
  EXPECT_FALSE(asked->text_selected);
  Spin(kSettleMs);
  EXPECT_TRUE(reported_.empty()) << "the right click followed the link";
}

TEST_F(BrowserTest, nightReading_switchesTheShownPageInPlace_andEveryLaterOne_picturesUntouched) {
  WriteFile(data_ + "/frame.html", "<html><body><p>frame</p></body></html>");
  Show(PageHtml("Привет", "<a id=\"l\" href=\"x.html\">ссылка</a><iframe id=\"f\" src=\"frame.html\"></iframe>"));
  // Background, text colour and filter.
  const auto style = [&](const QString& expression) {
    return Js("(function () { var e = " + expression +
              "; return e ? getComputedStyle(e).backgroundColor + ' ' + "
              "getComputedStyle(e).color + ' ' + getComputedStyle(e).filter : ''; })()")
        .toString()
        .toStdString();
  };
  // A picture's own: no colour of text reaches it.
  const auto picture = [&] {
    return Js("(function () { var s = getComputedStyle(document.getElementById('pic'));"
              " return s.backgroundColor + ' ' + s.filter + ' ' + s.mixBlendMode + ' ' + s.opacity; })()")
        .toString()
        .toStdString();
  };
  const std::string day_body = style("document.body");
  const std::string day_picture = picture();
  Js("window.scrollTo(0, 1500)");
  ASSERT_TRUE(WaitUntil([&] { return ScrollY() == 1500; }));
  const int loads = completed_;
  const std::string frame = "document.getElementById('f').contentDocument.body";

  browser_->SetNightReading(true);
  EXPECT_TRUE(WaitUntil([&] { return style("document.body") == "rgb(27, 27, 29) rgb(228, 228, 228) none"; }))
      << style("document.body");
  EXPECT_EQ(style("document.getElementById('l')").substr(0, 38), "rgba(0, 0, 0, 0) rgb(138, 180, 248) no");
  EXPECT_EQ(picture(), day_picture) << "the picture is recoloured";
  EXPECT_TRUE(WaitUntil([&] { return style(QString::fromStdString(frame)).starts_with("rgb(27, 27, 29)"); }))
      << style(QString::fromStdString(frame));
  EXPECT_EQ(ScrollY(), 1500) << "the place on the page is lost";
  Spin(kSettleMs);
  EXPECT_EQ(completed_, loads) << "the page was loaded again";

  // A later page has it from the start.
  Show(PageHtml("Дальше"));
  EXPECT_EQ(style("document.body"), "rgb(27, 27, 29) rgb(228, 228, 228) none");
  browser_->SetNightReading(false);
  EXPECT_TRUE(WaitUntil([&] { return style("document.body") == day_body; })) << style("document.body");
  Show(PageHtml("Снова"));
  EXPECT_EQ(style("document.body"), day_body);
}

// Under each text style and size of the demo course, with its coloured
// boxes, headings and tables: the page's parts take the night's colours.
TEST_F(BrowserTest, nightReading_underEveryTextStyleAndSize_lightTextOnDark_linksApart) {
  browser_->SetNightReading(true);
  for (const char* sheet : {"classic.css", "classic_big.css", "contrast.css", "contrast_big.css"}) {
    SCOPED_TRACE(sheet);
    QFile css(QString::fromUtf8(TAVREL_DEMO_DATA "/") + QString::fromLatin1(sheet));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QByteArray bytes = css.readAll();
    WriteFile(data_ + "/style.css", std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    Show(
        W("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
          "<div class=\"top\"><span class=\"course\"><a href=\"i.html\">Курс</a></span></div>"
          "<div class=\"page\"><div class=\"menu\">Уроки: <a href=\"n.html\">Имя</a></div><h1>Части речи</h1>"
          "<div class=\"rule\">Правило <b>жирно</b></div><p class=\"question\">Вопрос</p>"
          "<table class=\"grid\"><tr><th>Часть</th></tr><tr class=\"odd\"><td>Имя</td></tr></table>"
          "<input type=\"text\" value=\"поле\"></div></body></html>"));
    const QString colours =
        Js("(function () { var out = [];"
           " ['body', '.top', '.course a', '.menu', '.menu a', 'h1', '.rule', '.rule b', '.question', 'th', "
           "'tr.odd',"
           "  'input'].forEach(function (q) { var s = getComputedStyle(document.querySelector(q));"
           "  out.push(q + '=' + s.backgroundColor + '/' + s.color); });"
           " return out.join('; '); })()")
            .toString();
    EXPECT_EQ(colours.toStdString(),
              "body=rgb(27, 27, 29)/rgb(228, 228, 228); "
              ".top=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              ".course a=rgba(0, 0, 0, 0)/rgb(138, 180, 248); "
              ".menu=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              ".menu a=rgba(0, 0, 0, 0)/rgb(138, 180, 248); "
              "h1=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              ".rule=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              ".rule b=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              ".question=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              "th=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              "tr.odd=rgba(0, 0, 0, 0)/rgb(228, 228, 228); "
              "input=rgb(42, 42, 46)/rgb(228, 228, 228)");
  }
  // The results page as well.
  browser_->NavigateToResults(Address());
  ASSERT_TRUE(WaitForCompleted(completed_ + 1));
  EXPECT_EQ(Js("getComputedStyle(document.body).backgroundColor").toString().toStdString(), "rgb(27, 27, 29)");
}

struct AddressCase {
  const char* url;      // as the engine hands it over
  const char* address;  // UTF-8 here, Windows-1251 in the result
};

TEST(ToAddress, pathAndFragmentAreDecodedIntoWindows1251AndTheQueryKept) {
  const AddressCase cases[] = {
      {"file:///home/u/%D0%9A%D1%83%D1%80%D1%81/data/%D0%A3%D1%80%D0%BE%D0%BA%202.html",
       "file:///home/u/Курс/data/Урок 2.html"},
      {"file:///d/%D0%81%D0%B6.html#%D0%93%D0%BB%D0%B0%D0%B2%D0%B0", "file:///d/Ёж.html#Глава"},
      {"file:///d/tmp.html?keyword=%E4%EE%EC+%C4%EE%EC&submit=%CD%E0%E9",
       "file:///d/tmp.html?keyword=%E4%EE%EC+%C4%EE%EC&submit=%CD%E0%E9"},
      {"file:///d/tmp.html?keyword=100%2525", "file:///d/tmp.html?keyword=100%2525"},
      {"file:///d/%E2%82%AC%E4%B8%AD.html", "file:///d/€%E4%B8%AD.html"},
      {"file:///d/%E4%EE%EC.html", "file:///d/%E4%EE%EC.html"},        // no UTF-8
      {"file:///d/%D0.html", "file:///d/%D0.html"},                    // cut short
      {"file:///d/a%3Fb%23c%25d.html", "file:///d/a%3Fb%23c%d.html"},  // no query, no fragment
      {"file://server/share/x.html", "file://server/share/x.html"},
      {"about:blank", "about:blank"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(ToAddress(QUrl(QString::fromUtf8(c.url))), W(c.address));
  }
}

// A window shown while its web view's first page is on the way appears
// once the engine has taken the page in, and is on screen when the page
// completes; hidden again meanwhile, it stays hidden. A page that fails to
// load does not keep the window away, nor does a page asked for before the
// engine has warmed up. The page's own scripts see it on screen, at the
// view's size, whichever way.
TEST(QtBrowserFirstShow, windowAppearsWithItsFirstPage) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  WriteFile(temp.path() + "/tmp.html",
            W("<html><head><script>window.seen = innerWidth + 'x' + innerHeight + ' ' + "
              "document.visibilityState; document.addEventListener('visibilitychange', function () "
              "{ window.seen += ' ' + document.visibilityState; });</script></head>"
              "<body><p>Первая страница</p></body></html>"));
  struct Case {
    const char* name;
    const char* file;
    bool warm;
    bool hidden_meanwhile;
    bool held;
  };
  for (const Case& c :
       {Case{"page", "tmp.html", true, false, true}, Case{"hidden meanwhile", "tmp.html", true, true, true},
        Case{"missing page", "missing.html", true, false, true},
        Case{"before the warm-up", "tmp.html", false, false, false}}) {
    SCOPED_TRACE(c.name);
    QtWindowSystem windows;
    Form form("Form1");
    form.SetBounds({1300, 1000, 300, 200});
    Control& web = form.Add("datacenter", ControlKind::WebView);
    web.SetBounds({10, 10, 240, 160});
    windows.Attach(form);
    Browser* browser = windows.BrowserFor(web);
    ASSERT_NE(browser, nullptr);
    QWidget* window = windows.WindowFor(form);
    // The warm-up makes the window's native window.
    if (c.warm) {
      ASSERT_TRUE(WaitUntil([&] { return window->windowHandle() != nullptr; }));
      // As the program's start-up window waits.
      Spin(1000);
    }
    int completed = 0;
    bool visible_at_completion = false;
    browser->on_document_complete = [&] {
      if (++completed == 1) visible_at_completion = window->isVisible();
    };
    browser->Navigate("file://" + Cp1251(temp.path()) + "/" + c.file);
    form.Show();
    EXPECT_EQ(window->isVisible(), !c.held);
    if (c.hidden_meanwhile) form.Hide();
    ASSERT_TRUE(WaitUntil([&] { return completed > 0; }));
    EXPECT_EQ(visible_at_completion, !c.hidden_meanwhile);
    Spin(kSettleMs);
    EXPECT_EQ(window->isVisible(), !c.hidden_meanwhile);
    if (std::string(c.file) == "tmp.html" && !c.hidden_meanwhile) {
      QVariant seen;
      windows.WebViewFor(web)->page()->runJavaScript("window.seen", [&](const QVariant& value) { seen = value; });
      ASSERT_TRUE(WaitUntil([&] { return seen.isValid(); }));
      EXPECT_EQ(seen.toString().toStdString(), "240x160 visible");
    }
    // Only the first showing waits.
    form.Hide();
    browser->Navigate("file://" + Cp1251(temp.path()) + "/tmp.html");
    form.Show();
    EXPECT_TRUE(window->isVisible());
  }
}

// The owner's native window is made while its web view warms up, and the
// splash it owns, already on screen, is pointed at it: showing the owner
// later makes no window anew, and the splash stays above it.
TEST(QtBrowserFirstShow, ownersNativeWindowMadeDuringTheWarmUp_keptWhenShown) {
  QtWindowSystem windows;
  Form main("Form1");
  main.SetBounds({1380, 1020, 220, 180});
  Control& web = main.Add("datacenter", ControlKind::WebView);
  web.SetBounds({0, 0, 220, 180});
  Form splash("Form2");
  splash.SetBounds({1420, 1050, 100, 60});
  splash.SetOwner(&main);
  windows.Attach(main);
  windows.Attach(splash);
  QWidget* main_window = windows.WindowFor(main);
  QWidget* splash_window = windows.WindowFor(splash);
  splash.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(splash_window));
  ASSERT_TRUE(WaitUntil([&] {
    return main_window->windowHandle() &&
           splash_window->windowHandle()->transientParent() == main_window->windowHandle();
  })) << "the splash does not name the owner's window";
  EXPECT_FALSE(main_window->isVisible());
  const WId native = main_window->winId();

  main.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_window));
  Spin(kSettleMs);
  EXPECT_EQ(main_window->winId(), native);
  EXPECT_EQ(splash_window->windowHandle()->transientParent(), main_window->windowHandle());
  EXPECT_TRUE(splash_window->isVisible());
  // Without a window manager: the top-level at a point inside both is the splash.
  EXPECT_EQ(QApplication::topLevelAt(QPoint(1440, 1070)), splash_window);
}

TEST(ToFileUrl, coreAddressBecomesAFileUrlMatchingNamesAsWindowsDoes) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString folder = temp.path() + QString::fromUtf8("/Курс/Data");
  ASSERT_TRUE(QDir().mkpath(folder));
  std::string base = Cp1251(temp.path());
  for (char& c : base) {
    if (c == '/') c = '\\';
  }

  // The core writes "data" where the course has "Data", and "курс" for "Курс".
  const QUrl url = ToFileUrl("file://" + base + W("\\курс\\data\\tmp.html#Глава"));
  EXPECT_EQ(url.toLocalFile(), folder + "/tmp.html");
  EXPECT_EQ(url.fragment(QUrl::FullyDecoded), QString::fromUtf8("Глава"));

  // An escape the core passed on stays one character.
  EXPECT_EQ(ToFileUrl("file:///d/tmp.html#%e4%b8%ad").fragment(QUrl::FullyDecoded), QString::fromUtf8("中"));
  EXPECT_FALSE(ToFileUrl("file:///d/tmp.html").hasFragment());

  for (const char* empty : {"", "file://", "file://#ex3", "FILE://#"}) {
    SCOPED_TRACE(empty);
    EXPECT_TRUE(ToFileUrl(empty).isEmpty());
  }
}

}  // namespace
}  // namespace tavrel::platform::qt
