#pragma once

#include <string>

#include "platform/browser.h"
#include "platform/form.h"

namespace tavrel::shell {

// The find bar of the main window: a strip along the bottom edge of the
// browser area, in the search box's colour and font, with the text to find
// and "n из m". The web engine's own find does the finding.
class FindInPage final {
 public:
  struct Deps {
    platform::Form& main_form;
  };
  static constexpr int kBarHeight = 28;

  explicit FindInPage(Deps deps) : d_(deps) {}
  FindInPage(const FindInPage&) = delete;
  FindInPage& operator=(const FindInPage&) = delete;

  // Adds the bar's controls, hidden, above those of the window's design.
  void Attach();

  void SetBrowser(platform::Browser* browser) { browser_ = browser; }

  bool open() const { return open_; }
  // The control is the bar's text.
  bool InBar(const platform::Control* control) const { return control && control == text_; }

  // Ctrl+F: the bar over the bottom edge of the browser area, the keyboard in
  // its text.
  void Open();
  // F3, Enter: the next match; with nothing to find yet, the bar opens.
  void Next();
  void Previous();
  // Esc: the bar goes, the highlights too, the keyboard back to the page.
  void Close();
  // A page opened from the search's results: every match of the query
  // marked and the first one in view, the bar open with the query so that F3
  // goes on; the keyboard stays with the page. Asked for once the page is on
  // its way: the browser finds in the page it was last sent to.
  void MarkMatches(const std::string& text);
  // Another page is on its way without marks: an open bar keeps its text for
  // F3 there, but the count of the page before goes.
  void PageChanged();
  // The browser area has a new place (the skin read again): an open bar
  // goes along its new bottom edge.
  void BrowserMoved();

 private:
  void Place();
  void Find(bool backwards);
  void Report(int active, int count);

  Deps d_;
  platform::Control* bar_ = nullptr;
  platform::Control* text_ = nullptr;
  platform::Control* count_ = nullptr;
  platform::Browser* browser_ = nullptr;
  bool open_ = false;
  unsigned serial_ = 0;  // a late answer to an earlier find is not shown
};

}  // namespace tavrel::shell
