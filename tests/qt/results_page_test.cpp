// The search's results page of 10,000 rows in a real web view, loaded as the
// program loads it: the first screen is drawn before the page has all been
// read, and everything the learner does with the page works on every row,
// the ones not drawn yet too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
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

constexpr int kRows = 10000;
constexpr int kWaitMs = 30000;

std::string Cp1251(const QString& text) { return W(text.toStdString()); }

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QString RowPage(int row) {
  return QStringLiteral("unit%1\\page%2.html")
      .arg(row / 100, 3, 10, QLatin1Char('0'))
      .arg(row, 5, 10, QLatin1Char('0'));
}

std::string RowTitle(int row) { return "Урок " + std::to_string(row + 1) + ": повторение"; }

// The results page as preparation makes it of the demo course's search
// template: one table, a row per hit, the links made absolute into data\.
std::string ResultsPage(const std::string& data) {
  std::string page =
      "\r\n<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"windows-1251\"><link rel=\"stylesheet\" "
      "href=\"" +
      data + "\\style.css\"></head><body><div class=\"page\"><h1>" + W("Результаты поиска") +
      "</h1><table class=\"results\">";
  for (int row = 0; row < kRows; ++row) {
    page += row % 2 == 0 ? "<tr class=\"even\"><td>" : "<tr class=\"odd\"><td>";
    page += "<a href=\"" + data + "\\" + Cp1251(RowPage(row)) + "\" class=\"template_search_link\">" +
            W(RowTitle(row)) + "</a></td><td class=\"where\">" + W("страница курса");
    page += "</td></tr>";
  }
  return page + "</table></div></body></html>\r\n\r\n";
}

// A course folder with a Cyrillic name and the prepared results page in
// data\tmp.html, and a WebView control of an attached form.
class ResultsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    data_ = temp_.path() + QString::fromUtf8("/Курс/data");
    ASSERT_TRUE(QDir().mkpath(data_));
    WriteStyle("td { padding: 6px 10px; font-size: 16px; } tr.odd { background: #f6f0e2; }");
    std::string data = Cp1251(data_);
    for (char& c : data) {
      if (c == '/') c = '\\';
    }
    WriteFile(data_ + "/tmp.html", ResultsPage(data));

    form_.SetBounds({0, 0, 800, 600});
    Control& web = form_.Add("datacenter", ControlKind::WebView);
    web.SetBounds({0, 0, 800, 600});
    windows_.Attach(form_);
    form_.Show();
    browser_ = windows_.BrowserFor(web);
    ASSERT_NE(browser_, nullptr);
    view_ = windows_.WebViewFor(web);
    ASSERT_NE(view_, nullptr);
    browser_->on_before_navigate = [this](const std::string& address) { reported_.push_back(address); };
    browser_->on_document_complete = [this] { ++completed_; };
  }

  void WriteStyle(const std::string& css) { WriteFile(data_ + "/style.css", css); }

  // As ShowPage hands it over: "file://" and the path with "\".
  std::string Address() const {
    std::string path = Cp1251(data_ + "/tmp.html");
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return "file://" + path;
  }

  // Loads the results page and waits until the view has it whole.
  void ShowResults() {
    const int before = completed_;
    browser_->NavigateToResults(Address());
    ASSERT_TRUE(qt_tests::WaitUntil([&] { return completed_ > before; }, kWaitMs));
    ASSERT_TRUE(qt_tests::WaitUntil([&] { return Js("document.readyState").toString() == "complete"; }, kWaitMs));
  }

  QVariant Js(const QString& script) {
    const auto value = qt_tests::RunScript(*view_->page(), script, kWaitMs);
    EXPECT_TRUE(value.has_value()) << "no answer to " << script.toStdString();
    return value.value_or(QVariant());
  }

  // Whether the row's link is in the view and drawn there, not covered.
  bool RowOnScreen(int row) {
    return Js(QStringLiteral("(function () {"
                             "  var a = document.getElementsByClassName('template_search_link')[%1];"
                             "  var r = a.getBoundingClientRect();"
                             "  if (r.top < 0 || r.bottom > innerHeight) return false;"
                             "  return document.elementFromPoint(r.left + 2, (r.top + r.bottom) / 2) === a;"
                             "})()")
                  .arg(row))
        .toBool();
  }

  QTemporaryDir temp_;
  QString data_;
  QtWindowSystem windows_;
  Form form_{"Form1"};
  Browser* browser_ = nullptr;
  QWebEngineView* view_ = nullptr;
  std::vector<std::string> reported_;
  int completed_ = 0;
};

// The first screen is drawn before the whole table has been laid out: the
// table's sizes, frame by frame as the page's own script sees them, reach
// the final one only after the first paint.
TEST_F(ResultsPageTest, firstScreen_isDrawnBeforeTheWholeTableIsLaidOut) {
  QWebEngineScript sizes;
  sizes.setName(QStringLiteral("table-sizes"));
  sizes.setSourceCode(QStringLiteral(
      "window.sizes = []; new MutationObserver(function (records, observer) {"
      "  var table = document.querySelector('table.results'); if (!table) return; observer.disconnect();"
      "  new ResizeObserver(function (entries) {"
      "    window.sizes.push([performance.now(), entries[0].contentRect.height]); }).observe(table);"
      "}).observe(document, {childList: true, subtree: true});"));
  sizes.setInjectionPoint(QWebEngineScript::DocumentCreation);
  sizes.setWorldId(QWebEngineScript::MainWorld);
  view_->page()->scripts().insert(sizes);
  ShowResults();
  const auto first_paint = [&] {
    return Js("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime");
  };
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return first_paint().isValid(); }, kWaitMs));
  const QString laid_out =
      "(function () { var h = document.querySelector('table.results').getBoundingClientRect().height;"
      "  var at = window.sizes.filter(function (s) { return s[1] === h; })[0]; return at ? at[0] : null; })()";
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return Js(laid_out).isValid(); }, kWaitMs));
  EXPECT_LT(first_paint().toDouble(), Js(laid_out).toDouble())
      << Js("JSON.stringify(window.sizes)").toString().toStdString();
  EXPECT_EQ(Js("document.getElementsByClassName('template_search_link').length").toInt(), kRows);
  EXPECT_TRUE(RowOnScreen(0));
  EXPECT_TRUE(reported_.empty());
}

// End scrolls to the last row, which is drawn when it gets there.
TEST_F(ResultsPageTest, endKey_scrollsToTheLastRow) {
  ShowResults();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view_->window()));
  QWidget* surface = view_->focusProxy() ? view_->focusProxy() : view_;
  surface->setFocus();
  QTest::keyClick(surface, Qt::Key_End);
  EXPECT_TRUE(qt_tests::WaitUntil([&] { return RowOnScreen(kRows - 1); }, kWaitMs))
      << "scrolled to " << Js("scrollY").toInt() << " of " << Js("document.documentElement.scrollHeight").toInt();
  EXPECT_FALSE(RowOnScreen(0));
}

// The find bar's count takes in every row, and finding a row far down
// brings it into view.
TEST_F(ResultsPageTest, find_countsEveryRowAndMovesToTheOneFound) {
  ShowResults();
  int active = -1, count = -1;
  browser_->Find(W("урок"), false, [&](int a, int c) { active = a, count = c; });
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return count >= 0; }, kWaitMs));
  EXPECT_EQ(count, kRows);
  EXPECT_EQ(active, 1);

  count = -1;
  browser_->Find(W(RowTitle(kRows - 1)), false, [&](int a, int c) { active = a, count = c; });
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return count >= 0; }, kWaitMs));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(qt_tests::WaitUntil([&] { return RowOnScreen(kRows - 1); }, kWaitMs));
}

// The text of a PDF file as a PDF reader finds it; "no reader" without one.
std::string PdfText(const QString& pdf) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!reader.waitForStarted(5000)) return "no reader";
  reader.waitForFinished(60000);
  return reader.readAllStandardOutput().toStdString();
}

// Printed, the page holds every row, not the ones drawn on the screen only.
TEST_F(ResultsPageTest, printing_printsEveryRow) {
  ShowResults();
  auto* qt_browser = dynamic_cast<QtBrowser*>(browser_);
  ASSERT_NE(qt_browser, nullptr);
  const QString pdf = temp_.path() + QStringLiteral("/results.pdf");
  qt_browser->PrintToPdf(pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return QFile::exists(pdf); }, 60000));
  const std::string text = PdfText(pdf);
  if (text == "no reader") GTEST_SKIP() << "needs pdftotext to read the PDF";
  for (const int row : {0, kRows / 2, kRows - 1}) {
    EXPECT_NE(text.find(RowTitle(row) + "\n"), std::string::npos) << RowTitle(row);
  }
}

// A click on a row's link, the first, one in the middle or the last, is
// handed to the program with that row's page, and the view stays.
TEST_F(ResultsPageTest, everyRowsLink_isHandedOnWithItsPage) {
  ShowResults();
  const QUrl shown = view_->url();
  for (const int row : {0, kRows / 2, kRows - 1}) {
    SCOPED_TRACE(row);
    reported_.clear();
    Js(QStringLiteral("document.getElementsByClassName('template_search_link')[%1].click()").arg(row));
    ASSERT_TRUE(qt_tests::WaitUntil([&] { return !reported_.empty(); }, kWaitMs));
    QString page = RowPage(row);
    page.replace(u'\\', u'/');
    EXPECT_EQ(reported_.front(), "file://" + Cp1251(data_ + "/" + page));
  }
  EXPECT_EQ(view_->url(), shown);
}

// The zoom the learner chose stays for the results page and takes its rows
// with it.
TEST_F(ResultsPageTest, zoom_staysForTheResultsPage) {
  browser_->SetZoom(150);
  ShowResults();
  EXPECT_DOUBLE_EQ(view_->zoomFactor(), 1.5);
  EXPECT_DOUBLE_EQ(Js("devicePixelRatio").toDouble(), 1.5);
  EXPECT_TRUE(RowOnScreen(0));
  // And the next time, as for every page.
  ShowResults();
  EXPECT_DOUBLE_EQ(Js("devicePixelRatio").toDouble(), 1.5);
}

// A text style chosen in the settings dialog rewrites style.css and shows
// the current page again: every row, the last one too, has the new style.
TEST_F(ResultsPageTest, newTextStyle_reachesEveryRow) {
  const auto font_size = [&](int row) {
    return Js(QStringLiteral(
                  "getComputedStyle(document.getElementsByClassName('template_search_link')[%1]).fontSize")
                  .arg(row))
        .toString();
  };
  ShowResults();
  EXPECT_EQ(font_size(kRows - 1), "16px");
  WriteStyle("td { padding: 6px 10px; font-size: 24px; } tr.odd { background: #1d2b38; }");
  ShowResults();
  EXPECT_EQ(font_size(0), "24px");
  EXPECT_EQ(font_size(kRows - 1), "24px");
  EXPECT_EQ(Js("getComputedStyle(document.querySelectorAll('tr')[1]).backgroundColor").toString(),
            "rgb(29, 43, 56)");
}

}  // namespace
}  // namespace tavrel::platform::qt
