#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavrel::platform {

/// Where a page is scrolled to: its top-left corner, in the page's own (CSS)
/// pixels, so that a zoom does not change it.
struct ScrollPlace {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScrollPlace&, const ScrollPlace&) = default;
};

/// One item of the page's menu.
struct MenuItem {
  int command = 0;       // handed back to on_menu_chosen
  std::string text;      // Windows-1251
  std::string shortcut;  // the key that does the same, shown beside the text
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  bool separator_before = false;
};

/// Where the page's menu was asked for.
struct MenuContext {
  /// The link under the pointer, as on_before_navigate would get it; "" for none.
  std::string link;
  bool text_selected = false;
};

/// The embedded web view of a WebView control.
class Browser {
 public:
  virtual ~Browser() = default;

  /// Loads the address (8-bit text, Windows-1251, as the core builds it:
  /// "file://" + path + optional "#fragment"). This is the program's own
  /// navigation: it is let through and reported to nobody.
  virtual void Navigate(const std::string& address) = 0;

  /// Loads the search's results page as Navigate loads a page. Its list can
  /// run to tens of thousands of rows: the view shows the first screen of it
  /// before it has taken in the rest.
  virtual void NavigateToResults(const std::string& address) { Navigate(address); }

  /// Where the shown page is scrolled to now; the top for none.
  virtual ScrollPlace Place() const { return {}; }

  /// The document of the next Navigate comes up scrolled to the place (as far
  /// as it reaches) in place of its top or its fragment.
  virtual void ScrollNextTo(ScrollPlace /*place*/) {}

  /// Whether a top-level document with a body is loaded.
  virtual bool HasDocument() const = 0;

  /// Sets the border style of the document body's inline style to "none".
  virtual void SetBodyBorderNone() = 0;

  /// Finds the text in the shown page, without regard to letter case
  /// (Cyrillic too), highlights every match and moves to the next one, or to
  /// the previous one when backwards. An empty text ends the finding and its
  /// highlights. It finds in the page of the last Navigate: asked for while
  /// that page loads, once it is in.
  /// @param done called later with the match now selected (from 1, 0 for
  ///        none) and the number of matches
  virtual void Find(const std::string& text, bool backwards, std::function<void(int active, int count)> done) = 0;

  /// Zooms the page, in percent; the page's own text size and style sheet
  /// stay as they are under it. Kept across navigations.
  virtual void SetZoom(int percent) = 0;

  /// Before the first Navigate: has the engine meet these fonts in a blank
  /// document nobody sees, so that the first page does not wait while the
  /// engine asks the system for each of them. Family lists as CSS writes
  /// them, in UTF-8; sizes in CSS pixels. Later calls, and calls once a page
  /// is on its way, do nothing.
  virtual void WarmUpFonts(const std::vector<std::string>& /*families*/,
                           const std::vector<double>& /*pixel_sizes*/) {}

  /// Prints the shown page through the system's print dialog, which can save
  /// it as a PDF file as well, proposed under a name made of `title`
  /// (Windows-1251) that no file has yet. Returns once the dialog is closed.
  virtual void Print(const std::string& title) = 0;

  /// Opens the page's menu as the Menu key does: at the selected text or
  /// the focused element, else at the view's top left corner. A right click
  /// on the page opens it too; the view offers no menu of its own.
  virtual void OpenMenu() {}

  /// Copies the page's selected text to the clipboard, as Ctrl+C does.
  virtual void CopySelection() {}

  /// Light text on a dark background in every page, from the shown one on,
  /// without loading it again; pictures and video keep their colours.
  virtual void SetNightReading(bool /*on*/) {}

  /// Asked for the items when the page's menu opens.
  std::function<std::vector<MenuItem>(const MenuContext&)> on_menu;
  /// Raised with the chosen item's command, after the menu has closed.
  std::function<void(int command, const MenuContext&)> on_menu_chosen;

  /// Raised for every other navigation the view is about to make (links,
  /// forms, frames, scripts), with the address as 8-bit text: the path
  /// percent-decoded and in Windows-1251, the query as the page encoded it.
  /// The view does not follow it; the handler runs after the toolkit's
  /// callback has returned, never inside it.
  std::function<void(const std::string& address)> on_before_navigate;

  /// Raised when a document has finished loading.
  std::function<void()> on_document_complete;
};

}  // namespace tavrel::platform
