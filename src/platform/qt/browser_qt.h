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
  bool Committing() const { return phases_.load() == Phases::Load::kCommitting; }
  // Called from the event loop when Committing() turns false.
  std::function<void()> on_committed;
  // Called once the warm-up document is in: the view's render widget is
  // there from then on.
  std::function<void()> on_warmed_up;
  bool WarmedUp() const { return phases_.warm_up() == Phases::WarmUp::kDone; }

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

  // Where the view is on its way to a page: the engine's warm-up on a blank
  // document before the first one, and the last Navigate's load. Only the
  // steps below move them on, each from the phase it follows.
  class Phases final {
   public:
    enum class WarmUp {
      kNone,     // not begun: the view is hidden, or not yet asked
      kAsked,    // the blank document asked for, to be let through once
      kLoading,  // let through, not in yet
      kBlankIn,  // in; its render widget on the way
      kDone,     // the render widget is there
    };
    enum class Load {
      kIdle,        // nothing on its way
      kCommitting,  // until the engine has taken the document in, or ended without it
      kLoading,     // taken in, not loaded yet
    };

    WarmUp warm_up() const { return warm_up_; }
    Load load() const { return load_; }

    void AskWarmUp() {
      if (warm_up_ == WarmUp::kNone) warm_up_ = WarmUp::kAsked;
    }
    // Whether the engine's navigation to the blank document is the one asked.
    bool LetWarmUpThrough() { return Step(warm_up_, WarmUp::kAsked, WarmUp::kLoading); }
    // Whether the blank document is new: the engine reports no other.
    bool BlankIn() {
      if (warm_up_ >= WarmUp::kBlankIn) return false;
      warm_up_ = WarmUp::kBlankIn;
      return true;
    }
    void WarmedUp() { Step(warm_up_, WarmUp::kBlankIn, WarmUp::kDone); }

    void Navigate() { load_ = Load::kCommitting; }
    // Whether the document was still to be taken in.
    bool Commit() { return Step(load_, Load::kCommitting, Load::kLoading); }
    void LoadEnded() { load_ = Load::kIdle; }

   private:
    template <typename P>
    static bool Step(P& phase, P from, P to) {
      if (phase != from) return false;
      phase = to;
      return true;
    }

    WarmUp warm_up_ = WarmUp::kNone;
    Load load_ = Load::kIdle;
  };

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
  Phases phases_;
  bool own_load_open_ = false;             // the engine started our page and has not ended it
  std::function<void()> find_after_load_;  // a Find asked for while loading
  // Asked for by WarmUpFonts: its script for the course's fonts, empty once run.
  std::optional<QString> font_warm_up_;
  std::optional<ScrollPlace> next_place_;  // for the next Navigate's document
  std::optional<ScrollPlace> place_;       // for the document on its way
  bool night_ = false;
  bool menu_open_ = false;
};

}  // namespace tavrel::platform::qt
