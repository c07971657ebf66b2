#include "platform/qt/browser_qt.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <utility>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/file_name.h"
#include "base/path.h"
#include "base/url.h"
#include "platform/qt/logging_qt.h"
#include "platform/qt/night_style_qt.h"
#include "platform/qt/page_menu_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

// Where a printed copy goes: the learner's documents folder, else home.
QString PdfFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

std::string Latin1(const QString& ascii) {
  const QByteArray bytes = ascii.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The script the core's "body border none" stands for; a document without a
// body is left alone.
constexpr char kBodyBorderNone[] = "document.body && (document.body.style.border = 'none')";

// Chromium (102) guesses the encoding of a file page without a charset from
// its bytes and never falls back to the default encoding: a page without
// Cyrillic letters becomes windows-1252, and its forms would send Cyrillic
// input as "&#1076;" entities. The course is Windows-1251 throughout.
constexpr char kFormsInWindows1251[] = R"((function () {
  function set(form) {
    if (form instanceof HTMLFormElement && !form.acceptCharset) form.acceptCharset = 'windows-1251';
  }
  Array.prototype.forEach.call(document.forms, set);
  document.addEventListener('submit', function (event) { set(event.target); }, true);
})();)";

// Warms the renderer of the blank document up for the first page: text in
// the generic fonts, a table, a picture and form controls are laid out once
// and taken away again, so the document stays blank.
constexpr char kWarmUpScript[] = R"((function () {
  var text = 'Текст страницы <b>жирный</b> <i>курсив</i> <a href="#">ссылка</a> text 0123456789.';
  var root = document.createElement('div');
  root.innerHTML = '<h1>Заголовок</h1><h2>Подзаголовок</h2>' +
    '<p style="font-family:serif">' + text + '</p>' +
    '<p style="font-family:sans-serif">' + text + '</p>' +
    '<p style="font-family:monospace">' + text + '</p>' +
    '<table><tr><th>Заголовок</th><td>Ячейка</td></tr></table><ul><li>Пункт</li></ul>' +
    '<svg width="8" height="8"><rect width="8" height="8" fill="#fff"></rect></svg>' +
    '<form><input type="text" placeholder="Поиск"> <input type="submit" value="Найти">' +
    '<select><option>1</option></select></form>';
  (document.body || document.documentElement).appendChild(root);
  root.getBoundingClientRect();
  root.remove();
})())";

// Lays out a line of text in each of the course's font families, sizes,
// weights and styles in the blank document and takes it away again. The
// engine keeps what it found for each: a family the machine lacks costs a
// question to the system's font list per size and weight, and a page that
// names two such families before its own can take tens of milliseconds.
constexpr char kFontWarmUpScript[] = R"((function (families, sizes) {
  if (location.href !== 'about:blank') return;
  var root = document.createElement('div');
  var variants = [['400', 'normal'], ['700', 'normal'], ['400', 'italic'], ['700', 'italic']];
  var left = %1;
  variants.forEach(function (v) {
    families.forEach(function (family) {
      sizes.forEach(function (size) {
        if (left-- <= 0) return;
        var p = document.createElement('p');
        p.textContent = 'Текст страницы Text 0123456789';
        p.style.fontFamily = family;
        p.style.fontSize = size + 'px';
        p.style.fontWeight = v[0];
        p.style.fontStyle = v[1];
        root.appendChild(p);
      });
    });
  });
  (document.body || document.documentElement).appendChild(root);
  root.getBoundingClientRect();
  root.remove();
})(%2, %3))";

// At most this many lines of text: a course with many fonts must not keep the
// renderer busy past the start-up window's wait.
constexpr int kFontWarmUpLines = 96;

// A JavaScript string literal for UTF-8 text.
QString JsString(const std::string& utf8) {
  QString out = QStringLiteral("\"");
  for (const QChar c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out + u'"';
}

}  // namespace

std::string ToAddress(const QUrl& url) {
  std::string address =
      Latin1(url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded));
  address += base::DecodeUrlComponent(Latin1(url.path(QUrl::FullyEncoded)));
  if (url.hasQuery()) address += "?" + Latin1(url.query(QUrl::FullyEncoded));
  if (url.hasFragment()) address += "#" + base::DecodeUrlComponent(Latin1(url.fragment(QUrl::FullyEncoded)));
  return address;
}

QUrl ToFileUrl(std::string_view address) {
  constexpr std::string_view kScheme = "file://";
  if (base::LowerAscii(address.substr(0, kScheme.size())) == kScheme) address.remove_prefix(kScheme.size());
  const std::size_t hash = address.find('#');
  const std::string_view path = address.substr(0, hash);
  if (path.empty()) return {};
  const std::string native = base::NativePath(path);
  QUrl url = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(native)).absoluteFilePath());
  if (hash != std::string_view::npos && hash + 1 < address.size()) {
    // Tolerant: escapes the core passed on (characters the code page lacks)
    // are kept as they are.
    url.setFragment(ToQString(address.substr(hash + 1)), QUrl::TolerantMode);
  }
  return url;
}

// Whether a text field of the page has the keyboard: Backspace is then the
// field's, else the program's. The engine hands a key the page did not take
// on to no one (Chromium takes every Backspace), so the page tells us.
constexpr char kTextFocusMarker[] = "\x01tavrel-text-focus:";
constexpr char kTextFocusScript[] = R"((function () {
  function text(e) {
    if (!e) return false;
    if (e.isContentEditable || e instanceof HTMLTextAreaElement || e instanceof HTMLSelectElement ||
        e instanceof HTMLIFrameElement)
      return true;
    return e instanceof HTMLInputElement &&
           !/^(button|checkbox|radio|submit|reset|image|file|range|color|hidden)$/i.test(e.type);
  }
  function report() { console.log('\x01tavrel-text-focus:' + (text(document.activeElement) ? 1 : 0)); }
  document.addEventListener('focusin', report, true);
  document.addEventListener('focusout', function () { setTimeout(report, 0); }, true);
})();)";

constexpr char kNightScriptName[] = "night-reading";

// Every document and frame gets the style sheet before its first paint.
static QWebEngineScript NightReadingScript(bool on) {
  QWebEngineScript night;
  night.setName(QString::fromLatin1(kNightScriptName));
  night.setSourceCode(NightScript(on));
  night.setInjectionPoint(QWebEngineScript::DocumentCreation);
  night.setWorldId(QWebEngineScript::ApplicationWorld);
  night.setRunsOnSubFrames(true);
  return night;
}

// Where the keyboard's menu opens, in CSS pixels of the view: under the
// selected text, else under the focused element; and the link the focus is on.
constexpr char kMenuPlaceScript[] = R"((function () {
  var sel = window.getSelection();
  var selected = !!sel && !sel.isCollapsed && sel.toString().length > 0;
  var box = null;
  if (selected && sel.rangeCount) box = sel.getRangeAt(0).getBoundingClientRect();
  var focus = document.activeElement;
  if (!box && focus && focus !== document.body && focus !== document.documentElement)
    box = focus.getBoundingClientRect();
  var link = focus && focus.closest ? focus.closest('a[href]') : null;
  return [selected, link ? link.href : '', box ? box.left : -1, box ? box.bottom : -1];
})())";

// The query that marks the results page, followed by the turn's digit.
constexpr char kResultsQuery[] = "results";

// The results page holds every hit in one list, often one table of tens of
// thousands of rows. Chromium (102) parses a file: page in three pieces of
// 250 tokens and then the whole rest in one task, as it spares local files
// the flicker of parser yields (an unlimited token budget); the first frame
// can come only between those pieces, and only once the page's style sheet
// is in. Where the sheet comes later, the first frame waits until the whole
// table has been parsed (and, without the script below, laid out: a second
// for 10,000 rows). Under a scheme of the program's own the parser would
// yield throughout, but a page of another site than the one before takes a
// new renderer, tens of milliseconds on every page, and Qt 6.4 lets no page
// of such a scheme use fetch(). The script below changes nothing of the
// page itself:
// - While the page loads, each of its first pieces is held back by
//   kResultsHoldMs (kResultsHoldBudgetMs in all): a frame then comes in
//   between them and shows the first screen before the rest has been read.
// - The rows past the first kResultsFirstRows are left out of the frames
//   until the page has been parsed and one frame drawn: where a frame comes
//   only after the rest after all, it shows the first screen after the
//   parsing alone, and they join it right after. Rows are the elements
//   under the common parent of the first two links.
// Measured by bench/results_page_bench.py.
constexpr int kResultsHoldMs = 2;
constexpr int kResultsHoldBudgetMs = 30;
constexpr int kResultsFirstRows = 200;
constexpr char kResultsFirstScreenScript[] = R"((function () {
  if (!/^\?results[12]$/.test(location.search)) return;
  var held = 0, rowsFound = false, later = null;
  function leaveOutLaterRows() {
    var links = document.getElementsByClassName('template_search_link');
    if (links.length < 2) return;
    rowsFound = true;
    var row = links[0];
    while (row.parentElement && !row.parentElement.contains(links[1])) row = row.parentElement;
    if (!row.parentElement || row === links[0]) return;
    var path = [];
    for (var e = row.parentElement; e && e !== document.documentElement; e = e.parentElement) {
      var n = 1;
      for (var s = e.previousElementSibling; s; s = s.previousElementSibling) ++n;
      path.unshift(':nth-child(' + n + ')');
    }
    later = new CSSStyleSheet();
    later.replaceSync(':root > ' + path.concat(':nth-child(n+%3)').join(' > ') + ' { display: none !important; }');
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([later]);
  }
  function showAll() {
    if (!later) return;
    var sheet = later;
    later = null;
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter(function (s) { return s !== sheet; });
  }
  window.tavrelShowAllRows = showAll;
  var pieces = new MutationObserver(function () {
    if (document.readyState !== 'loading') return;
    if (!rowsFound) leaveOutLaterRows();
    if (held >= %2) return;
    var from = performance.now();
    while (performance.now() - from < %1) {}
    held += %1;
  });
  pieces.observe(document, { childList: true, subtree: true });
  // Parsed: the rest after the next frame, or in a second where no frame
  // comes (a page out of view).
  document.addEventListener('DOMContentLoaded', function () {
    pieces.disconnect();
    requestAnimationFrame(function () { setTimeout(showAll, 0); });
    setTimeout(showAll, 1000);
  });
})();)";

// The place a page shown again is put back at: once its body is parsed, so
// its first frame is already there where the layout reaches that far, and
// again once it is loaded, pictures and all.
constexpr char kScrollPlaceScript[] = "window.scrollTo(%1, %2)";
constexpr char kScrollPlaceName[] = "scroll-place";

// Finding and printing take in every row: the ones left out of the first
// frame are let in first.
constexpr char kResultsShowAllScript[] = "window.tavrelShowAllRows && window.tavrelShowAllRows()";

class QtBrowser::Page final : public QWebEnginePage {
 public:
  // A window a page opens (target="_blank", window.open) has no view of its
  // own: it only hands its first address to the browser, like a link.
  Page(QtBrowser& browser, QObject* parent, bool window_only)
      : QWebEnginePage(parent), browser_(&browser), window_only_(window_only) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool main_frame) override {
    if (!browser_) return false;
    if (!window_only_ && browser_->IsWarmUp(url, main_frame)) return true;
    if (window_only_) {
      deleteLater();
    } else if (browser_->IsOwn(url, main_frame)) {
      return true;
    }
    // Refused, so the engine never shows its error page for a command address.
    browser_->Refused(url);
    return false;
  }

  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    if (message.startsWith(QLatin1String(kTextFocusMarker))) {
      if (browser_) browser_->text_focus_ = message.endsWith(QLatin1Char('1'));
      // Until this comes, a Backspace still goes back.
      qCDebug(lcTiming, "text field focus %s", message.endsWith(QLatin1Char('1')) ? "in" : "out");
      return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
  }

  QWebEnginePage* createWindow(WebWindowType) override {
    if (!browser_) return nullptr;
    return new Page(*browser_, this, true);
  }

 private:
  QPointer<QtBrowser> browser_;
  bool window_only_;
};

QtBrowser::QtBrowser(QWebEngineView& view, ErrorSink on_error) : view_(&view), on_error_(std::move(on_error)) {
  // The page belongs to the view and goes with it.
  auto* page = new Page(*this, &view, false);
  page_ = page;
  QWebEngineSettings* settings = page->settings();
  settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  QWebEngineScript forms;
  forms.setName(QStringLiteral("forms-in-windows-1251"));
  forms.setSourceCode(QString::fromLatin1(kFormsInWindows1251));
  forms.setInjectionPoint(QWebEngineScript::DocumentReady);
  forms.setWorldId(QWebEngineScript::ApplicationWorld);
  forms.setRunsOnSubFrames(true);
  page->scripts().insert(forms);
  QWebEngineScript text_focus;
  text_focus.setName(QStringLiteral("text-focus"));
  text_focus.setSourceCode(QString::fromLatin1(kTextFocusScript));
  text_focus.setInjectionPoint(QWebEngineScript::DocumentReady);
  text_focus.setWorldId(QWebEngineScript::ApplicationWorld);
  page->scripts().insert(text_focus);
  QWebEngineScript first_screen;
  first_screen.setName(QStringLiteral("results-first-screen"));
  first_screen.setSourceCode(QString::fromLatin1(kResultsFirstScreenScript)
                                 .arg(kResultsHoldMs)
                                 .arg(kResultsHoldBudgetMs)
                                 .arg(kResultsFirstRows + 1));
  first_screen.setInjectionPoint(QWebEngineScript::DocumentCreation);
  first_screen.setWorldId(QWebEngineScript::ApplicationWorld);
  page->scripts().insert(first_screen);
  page->scripts().insert(NightReadingScript(false));
  connect(page, &QWebEnginePage::loadingChanged, this, &QtBrowser::LoadingChanged);
  connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (!own_.isEmpty() && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == own_) Committed();
  });
  view.setPage(page);
  // The engine's own menu ("Back", "Reload", "View source", "Save") would
  // leave the program's control over the pages: the view only tells where
  // the menu was asked for, and the program's menu opens in its place.
  view.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (!view_) return;
    MenuContext context;
    // Valid only during this signal.
    if (const QWebEngineContextMenuRequest* request = view_->lastContextMenuRequest()) {
      if (request->linkUrl().isValid() && !request->linkUrl().isEmpty())
        context.link = ToAddress(request->linkUrl());
      context.text_selected = !request->selectedText().isEmpty();
    }
    const QPoint global = view_->mapToGlobal(pos);
    QMetaObject::invokeMethod(
        this, [this, context, global] { ShowMenu(context, global, false); }, Qt::QueuedConnection);
  });
  connect(&view, &QWebEngineView::printFinished, this, [this](bool ok) {
    if (!ok) qCWarning(lcPrint) << "printing failed";
    printer_.reset();
  });
  // Queued, once the view's visibility is set: see StartWarmUp.
  QMetaObject::invokeMethod(
      this, [this] { StartWarmUp(); }, Qt::QueuedConnection);
}

void QtBrowser::StartWarmUp() {
  // The engine's start-up (profile, renderer process) takes a good part of a
  // second. A blank document gets it going now, while the program starts up
  // and the start-up window waits; nobody is told of it. A blank document's
  // renderer is the one the first page then takes over (a document of the
  // file pages' own site was measured slower). A view kept hidden (the main
  // window's idle second browser) is left without: its blank document would
  // hold a renderer process of its own, as much memory as a page's, for good.
  if (!view_ || !page_ || !own_.isEmpty() || view_->isHidden()) return;
  phases_.AskWarmUp();
  page_->load(QUrl(QStringLiteral("about:blank")));
}

QtBrowser::~QtBrowser() = default;

void QtBrowser::Navigate(const std::string& address) { Load(address, false); }

void QtBrowser::NavigateToResults(const std::string& address) { Load(address, true); }

void QtBrowser::Load(const std::string& address, bool results) {
  if (!page_) return;
  QUrl url = ToFileUrl(address);
  if (url.isEmpty()) return;
  // Every page is the same file, rewritten. Chromium (102) keeps the old
  // document for a load of the shown URL with another fragment, and restores
  // the old scroll position for the same URL: a query of ours makes each
  // load a new document.
  own_ = url.adjusted(QUrl::RemoveFragment);
  // Two queries in turn are enough for that (the one the page does not show
  // now), and keep the engine from holding on to a document per click under
  // an address of its own. The results page's carry the mark its script
  // looks for.
  const QString turn = page_->url().query().endsWith(u'1') ? QStringLiteral("2") : QStringLiteral("1");
  own_query_ = results ? QLatin1String(kResultsQuery) + turn : turn;
  url.setQuery(own_query_);
  text_focus_ = false;
  // A place asked for an earlier load that never came in is no longer wanted.
  for (const QWebEngineScript& old : page_->scripts().find(QLatin1String(kScrollPlaceName)))
    page_->scripts().remove(old);
  place_ = std::exchange(next_place_, std::nullopt);
  if (place_) {
    QWebEngineScript place;
    place.setName(QLatin1String(kScrollPlaceName));
    place.setSourceCode(QString::fromLatin1(kScrollPlaceScript).arg(place_->x).arg(place_->y));
    place.setInjectionPoint(QWebEngineScript::DocumentReady);
    place.setWorldId(QWebEngineScript::ApplicationWorld);
    page_->scripts().insert(place);
  }
  phases_.Navigate();
  // A find for the page before is not for this one.
  find_after_load_ = nullptr;
  qCDebug(lcTiming, "navigate");
  page_->load(url);
}

void QtBrowser::WarmUpFonts(const std::vector<std::string>& families, const std::vector<double>& pixel_sizes) {
  if (!page_ || !own_.isEmpty() || families.empty() || pixel_sizes.empty() || font_warm_up_) return;
  QStringList family_list;
  for (const std::string& family : families) family_list << JsString(family);
  QStringList size_list;
  for (const double size : pixel_sizes) size_list << QString::number(size, 'g', 6);
  font_warm_up_ = QString::fromUtf8(kFontWarmUpScript)
                      .arg(kFontWarmUpLines)
                      .arg(u'[' + family_list.join(u',') + u']', u'[' + size_list.join(u',') + u']');
  if (phases_.warm_up() >= Phases::WarmUp::kBlankIn) RunFontWarmUp();
}

void QtBrowser::RunFontWarmUp() {
  // Only into the blank document: once a page is asked for, it is too late.
  if (!page_ || !own_.isEmpty() || !font_warm_up_ || font_warm_up_->isEmpty()) return;
  page_->runJavaScript(*font_warm_up_, QWebEngineScript::ApplicationWorld);
  font_warm_up_->clear();
}

void QtBrowser::OpenMenu() {
  if (!view_ || !page_ || menu_open_) return;
  QPointer<QtBrowser> self(this);
  // An answer that does not come as asked (a document replaced meanwhile)
  // opens the menu at the view's corner, without a link or a selection.
  page_->runJavaScript(QString::fromLatin1(kMenuPlaceScript), QWebEngineScript::ApplicationWorld,
                       [self](const QVariant& answer) {
                         if (!self || !self->view_) return;
                         const QVariantList place = answer.toList();
                         MenuContext context;
                         QPoint at(8, 8);
                         if (place.size() == 4) {
                           context.text_selected = place[0].toBool();
                           const QUrl link(place[1].toString());
                           if (link.isValid() && !link.isEmpty()) context.link = ToAddress(link);
                           const double x = place[2].toDouble(), y = place[3].toDouble();
                           if (x >= 0 && y >= 0) {
                             const QRect area = self->view_->rect().adjusted(8, 8, -8, -8);
                             at = QPoint(qBound(area.left(), qRound(x * self->zoom_), area.right()),
                                         qBound(area.top(), qRound(y * self->zoom_), area.bottom()));
                           }
                         }
                         const QPoint global = self->view_->mapToGlobal(at);
                         // Queued: the menu runs a loop of its own.
                         QMetaObject::invokeMethod(
                             self.data(),
                             [self, context, global] {
                               if (self) self->ShowMenu(context, global, true);
                             },
                             Qt::QueuedConnection);
                       });
}

void QtBrowser::ShowMenu(const MenuContext& context, const QPoint& global, bool by_keyboard) {
  if (!view_ || menu_open_ || !on_menu) return;
  std::vector<MenuItem> items;
  RunGuarded(on_error_, [&] { items = on_menu(context); });
  menu_open_ = true;
  const std::optional<int> chosen = ExecPageMenu(*view_, items, global, by_keyboard);
  menu_open_ = false;
  if (!chosen || !view_) return;
  if (auto handler = on_menu_chosen) RunGuarded(on_error_, [&] { handler(*chosen, context); });
}

void QtBrowser::CopySelection() {
  if (page_) page_->triggerAction(QWebEnginePage::Copy);
}

void QtBrowser::SetNightReading(bool on) {
  if (!page_ || on == night_) return;
  night_ = on;
  // The next documents take it before their first paint; the shown one
  // switches in place, keeping its scroll position and its state.
  QWebEngineScriptCollection& scripts = page_->scripts();
  for (const QWebEngineScript& old : scripts.find(QString::fromLatin1(kNightScriptName))) scripts.remove(old);
  scripts.insert(NightReadingScript(on));
  page_->runJavaScript(NightSwitch(on), QWebEngineScript::ApplicationWorld);
}

bool QtBrowser::HasDocument() const { return page_ && has_document_; }

ScrollPlace QtBrowser::Place() const {
  if (!page_ || !has_document_) return {};
  // The engine reports the place in the view's pixels, zoom included.
  const QPointF at = page_->scrollPosition() / (zoom_ > 0 ? zoom_ : 1.0);
  return {qRound(at.x()), qRound(at.y())};
}

void QtBrowser::ScrollNextTo(ScrollPlace place) { next_place_ = place; }

void QtBrowser::ScrollToPlace() {
  if (!page_ || !place_) return;
  page_->runJavaScript(QString::fromLatin1(kScrollPlaceScript).arg(place_->x).arg(place_->y),
                       QWebEngineScript::ApplicationWorld);
  for (const QWebEngineScript& old : page_->scripts().find(QLatin1String(kScrollPlaceName)))
    page_->scripts().remove(old);
  place_.reset();
}

void QtBrowser::SetBodyBorderNone() {
  if (page_) page_->runJavaScript(QString::fromLatin1(kBodyBorderNone));
}

bool QtBrowser::IsWarmUp(const QUrl& url, bool main_frame) {
  if (!main_frame || url != QUrl(QStringLiteral("about:blank"))) return false;
  return phases_.LetWarmUpThrough();
}

void QtBrowser::Find(const std::string& text, bool backwards, std::function<void(int, int)> done) {
  if (!page_) return;
  // Without FindCaseSensitively the engine folds case, Cyrillic included.
  const QWebEnginePage::FindFlags flags = backwards ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
  QPointer<QtBrowser> self(this);
  auto find = [self, text = ToQString(text), flags, done = std::move(done)] {
    if (!self || !self->page_) return;
    self->AfterAllRows([self, text, flags, done] {
      if (!self || !self->page_) return;
      self->page_->findText(text, flags, [self, done](const QWebEngineFindTextResult& result) {
        if (!self || !done) return;
        RunGuarded(self->on_error_, [&] { done(result.activeMatch(), result.numberOfMatches()); });
      });
    });
  };
  // The engine finds in the document it has: one still on its way would
  // lose the highlights, or the old page would get them.
  if (phases_.load() != Phases::Load::kIdle) {
    find_after_load_ = std::move(find);
    return;
  }
  find();
}

void QtBrowser::LoadEnded(bool loaded) {
  phases_.LoadEnded();
  if (std::function<void()> find = std::exchange(find_after_load_, nullptr); find && loaded) find();
}

void QtBrowser::AfterAllRows(std::function<void()> then) {
  if (!page_ || !own_query_.startsWith(QLatin1String(kResultsQuery))) {
    then();
    return;
  }
  page_->runJavaScript(QString::fromLatin1(kResultsShowAllScript), QWebEngineScript::ApplicationWorld,
                       [then = std::move(then)](const QVariant&) { then(); });
}

void QtBrowser::SetZoom(int percent) {
  zoom_ = percent / 100.0;
  if (view_) view_->setZoomFactor(zoom_);
}

void QtBrowser::Print(const std::string& title) {
  if (!view_ || !page_ || printer_) return;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  const QString folder = PdfFolder();
  const std::string stem = base::FileStemOf(title, "Tavrel");
  // Another page's copy is never proposed; one the learner names anew is
  // written over only after the dialog's own question.
  const QString file = ToQString(base::FreeFileName(stem, ".pdf", [&folder](const std::string& name) {
    return QFileInfo::exists(QDir(folder).filePath(ToQString(name)));
  }));
  printer->setDocName(QFileInfo(file).completeBaseName());
  // Without a printer the dialog offers the file alone.
  if (QPrinterInfo::availablePrinters().isEmpty()) printer->setOutputFileName(QDir(folder).filePath(file));
  QPrintDialog dialog(printer.get(), view_->window());
  dialog.setWindowTitle(QStringLiteral("Tavrel"));
  if (dialog.exec() != QDialog::Accepted || !view_) return;
  if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
    // The engine's own PDF keeps the text as text.
    PrintToPdf(printer->outputFileName(), printer->pageLayout());
    return;
  }
  printer_ = std::move(printer);
  QPointer<QtBrowser> self(this);
  AfterAllRows([self] {
    if (self && self->view_ && self->printer_) self->view_->print(self->printer_.get());
  });
}

void QtBrowser::PrintToPdf(const QString& path, const QPageLayout& layout) {
  if (!page_) return;
  // The folder as the system spells it, the name as the program's text.
  const QFileInfo file(path);
  const QByteArray folder = file.absolutePath().toUtf8();
  const std::string target = std::string(folder.constData(), static_cast<std::size_t>(folder.size())) + "/" +
                             FromQString(file.fileName());
  QPointer<QtBrowser> self(this);
  AfterAllRows([self, target, layout] {
    if (!self || !self->page_) return;
    self->page_->printToPdf(
        [self, target](const QByteArray& pdf) {
          if (!self) return;
          RunGuarded(self->on_error_, [&] {
            // An empty answer is the engine's failure; there is nothing to write.
            if (pdf.isEmpty()) {
              qCWarning(lcPrint) << "the web engine made no PDF";
              return;
            }
            base::WriteFileAtomic(target, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
          });
        },
        layout);
  });
}

void QtBrowser::SetPageVisible(bool visible) {
  if (page_) page_->setVisible(visible);
}

void QtBrowser::Committed() {
  if (!phases_.Commit()) return;
  // Queued: what it does (a window shown) is not for the engine's callback.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (auto handler = on_committed) RunGuarded(on_error_, handler);
      },
      Qt::QueuedConnection);
}

bool QtBrowser::IsOwn(const QUrl& url, bool main_frame) const {
  if (!main_frame || own_.isEmpty()) return false;
  if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != own_) return false;
  return !url.hasQuery() || url.query(QUrl::FullyEncoded) == own_query_;
}

void QtBrowser::Refused(const QUrl& url) {
  // Queued: a handler may show a modal dialog or navigate, neither of which
  // may happen inside the engine's callback.
  QMetaObject::invokeMethod(
      this,
      [this, address = ToAddress(url)] {
        if (!view_) return;
        if (auto handler = on_before_navigate) RunGuarded(on_error_, [&] { handler(address); });
      },
      Qt::QueuedConnection);
}

void QtBrowser::LoadingChanged(const QWebEngineLoadingInfo& info) {
  if (own_.isEmpty() && info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && page_ &&
      info.url() == QUrl(QStringLiteral("about:blank")) && phases_.BlankIn()) {
    page_->runJavaScript(QString::fromUtf8(kWarmUpScript), QWebEngineScript::ApplicationWorld);
    RunFontWarmUp();
    // Queued: it draws and makes windows, neither of which is for the
    // engine's callback.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!view_) return;
          phases_.WarmedUp();
          // The render widget sets up its OpenGL scene on its first showing,
          // which would then hold the first page up; grabbed, a hidden one
          // does it now.
          if (QWidget* render = view_->focusProxy(); render && !render->isVisible()) render->grab();
          if (auto handler = on_warmed_up) RunGuarded(on_error_, handler);
        },
        Qt::QueuedConnection);
  }
  // Only our own pages count: not the warm-up document.
  if (own_.isEmpty()) return;
  if (info.url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != own_) {
    // A page that asks for another while it loads (a script's location.href
    // in the page, refused and handed on) has its own load reported only as
    // the refused address's stop. Its document is in and stays: it counts
    // as loaded, or the start-up window would wait for it for good.
    if (own_load_open_ && phases_.load() != Phases::Load::kCommitting &&
        info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
      own_load_open_ = false;
      OwnDocumentLoaded();
      LoadEnded(true);
    }
    return;
  }
  own_load_open_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
  if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) Committed();
  // A refused navigation ends as a stopped load, which leaves the document
  // as it was: only finished loads count (loadFinished(false) comes for both).
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      OwnDocumentLoaded();
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      if (info.isErrorPage()) has_document_ = false;
      ReportDocumentComplete();
      break;
    default:
      break;
  }
  // Only the last Navigate's end: an older load may still report its own.
  if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url().query() == own_query_)
    LoadEnded(info.status() != QWebEngineLoadingInfo::LoadFailedStatus || !info.isErrorPage());
}

void QtBrowser::OwnDocumentLoaded() {
  qCDebug(lcTiming, "page loaded");
  has_document_ = true;
  // The engine keeps a zoom per site; every page here is one file, but a
  // load must not be the one that loses it.
  if (view_ && !qFuzzyCompare(view_->zoomFactor(), zoom_)) view_->setZoomFactor(zoom_);
  // The program offers no way back, and every entry would keep its page's
  // state for good: only the shown page stays.
  if (page_) page_->history()->clear();
  ScrollToPlace();
  ReportDocumentComplete();
}

void QtBrowser::ReportDocumentComplete() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!view_) return;
        if (auto handler = on_document_complete) RunGuarded(on_error_, handler);
      },
      Qt::QueuedConnection);
}

}  // namespace tavrel::platform::qt
