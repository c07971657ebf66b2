#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser.h"
#include "platform/qt/error_sink_qt.h"

class QPageLayout;
class QPoint;
class QPrinter;
class QWebEngineLoadingInfo;
class QWebEngineView;

namespace tavrel::platform::qt {

// A URL as the core reads it: the path and the fragment percent-decoded from
// UTF-8 into Windows-1251 (a character the code page lacks, a byte that is no
// UTF-8, and an escaped "?" or "#" stay escaped), the query exactly as the
// engine encoded it. A file URL gives "file:///path?query#fragment".
std::string ToAddress(const QUrl& url);

// The file URL for an address the core built: "file://" + a path with "\" or
// "/" separators + optional "#fragment", all Windows-1251. Empty when the
// address names no file.
QUrl ToFileUrl(std::string_view address);

// The web view of one WebView control. It lets through only the program's own
// navigations; every other one is refused and its address handed to
// on_before_navigate from the event loop.
class QtBrowser final : public QObject, public Browser {
 public:
  QtBrowser(QWebEngineView& view, ErrorSink on_error);
  ~QtBrowser() override;
  QtBrowser(const QtBrowser&) = delete;
  QtBrowser& operator=(const QtBrowser&) = delete;

  void Navigate(const std::string& address) override;
  void NavigateToResults(const std::string& address) override;
  ScrollPlace Place() const override;
  void ScrollNextTo(ScrollPlace place) override;
  bool HasDocument() const override;
  void SetBodyBorderNone() override;
  void Find(const std::string& text, bool backwards, std::function<void(int active, int count)> done) override;
  void SetZoom(int percent) override;
  void Print(const std::string& title) override;
  void WarmUpFonts(const std::vector<std::string>& families, const std::vector<double>& pixel_sizes) override;
  void OpenMenu() override;
  void CopySelection() override;
  void SetNightReading(bool on) override;

  // From a Navigate until the engine has taken the new document in, or has
  // ended the load without it.
  bool Committing() const { return committing_; }
  // Called from the event loop when Committing() turns false.
  std::function<void()> on_committed;
  // Called once the warm-up document is in: the view's render widget is
  // there from then on.
  std::function<void()> on_warmed_up;
  bool WarmedUp() const { return warmed_up_; }

  // Whether the engine takes the page for one on screen; the view sets it
  // when it is shown or hidden.
  void SetPageVisible(bool visible);

  // A text field of the shown page has the keyboard (as the page last told).
  bool TextFieldFocused() const { return text_focus_; }

  // The shown page as a PDF file, as the print dialog's "print to file" does.
  // @param path a native file name; written in full or not at all
  void PrintToPdf(const QString& path, const QPageLayout& layout);

 private:
  class Page;

  void StartWarmUp();
  void Load(const std::string& address, bool results);
  // Runs `then` once the results page has every row in its layout again; at
  // once for any other page.
  void AfterAllRows(std::function<void()> then);
  bool IsWarmUp(const QUrl& url, bool main_frame);
  bool IsOwn(const QUrl& url, bool main_frame) const;
  void Refused(const QUrl& url);
  void LoadingChanged(const QWebEngineLoadingInfo& info);
  void Committed();
  void OwnDocumentLoaded();
  // The last Navigate's page has loaded, or its load has ended without it.
  void LoadEnded(bool loaded);
  void ReportDocumentComplete();
  void RunFontWarmUp();
  void ScrollToPlace();
  // Queued: the menu runs an event loop of its own, and its items may show
  // dialogs or navigate.
  void ShowMenu(const MenuContext& context, const QPoint& global, bool by_keyboard);

  QPointer<QWebEngineView> view_;
  QPointer<Page> page_;
  ErrorSink on_error_;
  QUrl own_;           // the last Navigate's URL without its fragment
  QString own_query_;  // ours, see Load
  double zoom_ = 1.0;
  std::unique_ptr<QPrinter> printer_;  // while the engine prints to it
  bool has_document_ = false;
  bool text_focus_ = false;
  bool committing_ = false;
  bool own_load_open_ = false;             // the engine started our page and has not ended it
  bool loading_ = false;                   // from a Navigate until its page is in
  std::function<void()> find_after_load_;  // a Find asked for while loading
  bool warmed_up_ = false;
  bool warm_up_ = false;                   // the warm-up document is yet to be let through
  bool blank_loaded_ = false;              // the warm-up document is in
  bool fonts_asked_ = false;               // WarmUpFonts was called
  QString font_warm_up_;                   // its script for the course's fonts, until run
  std::optional<ScrollPlace> next_place_;  // for the next Navigate's document
  std::optional<ScrollPlace> place_;       // for the document on its way
  bool night_ = false;
  bool menu_open_ = false;
};

}  // namespace tavrel::platform::qt
