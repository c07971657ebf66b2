#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pages/page_name.h"
#include "platform/browser.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "shell/continue_strip.h"
#include "shell/cur_doc.h"
#include "shell/find_in_page.h"
#include "shell/history.h"
#include "shell/ports.h"
#include "shell/reading_place.h"
#include "shell/services.h"

namespace tavrel::shell {

// --- The decisions, free of state ---

// The reading of an address and the choice of command live with the page
// names, which the author's tool shares.
using pages::CommandAddress;
using pages::Commands;
using pages::DecideCommands;
using pages::ReadCommandAddress;

// Everything after "keyword=", cut at "&submit"; still escaped.
std::string SearchText(std::string_view command_address);

// The 67 pairs of escape text and Windows-1251 letter: а..я (ё after е), the
// blank as "+", А..Я (Ё after Е).
const std::array<std::pair<std::string, char>, 67>& EscapeTable();

// The escape table, then "+" as blank, then "%xx" for every byte 1..255 in
// increasing order, each pass a ReplaceAll; so "%2541" ends as "A".
std::string DecodeSearchText(std::string_view text);

// The number after the first "delete=" as 16 bits. Throws base::ConvertError
// when it is not a decimal integer.
std::uint16_t FavouriteNumber(std::string_view command_address);

// --- The part of the main window ---

// Showing pages and the navigation command protocol of the main browser
// `datacenter`: every navigation it is about to make comes here, and turns
// into another prepared page or into one of the program's commands.
//
// The browser has no separate "download complete" event: its document
// complete stands for both, and both only ran PageLoaded.
//
// Errors that no step catches (a missing template, a "delete=" that is not a
// number) leave the handlers for the caller's error report.
class Navigation final {
 public:
  struct Deps {
    platform::Form& main_form;
    platform::MessageBoxes& boxes;
    const std::string& app_dir;  // the application folder, as the platform gives it
    Services services;
    ProgramStarter& programs;
    TCurDoc& cur_doc;
    std::string& search_keyword;  // SearchKeyword
  };
  explicit Navigation(Deps deps) : d_(deps) {}

  // The browser exists once the window system has attached the main window;
  // until then pages are prepared but not navigated to.
  void SetBrowser(platform::Browser* browser) { browser_ = browser; }
  void SetStartupWindow(platform::Form* startup) { startup_ = startup; }
  // Where the pages shown are recorded for back and forward; none by default.
  void SetHistory(History* history) { history_ = history; }
  // Where the last page read is kept, and the strip that offers it; none by
  // default.
  void SetLastPlace(LastPlace* last_place) { last_place_ = last_place; }
  void SetContinueStrip(ContinueStrip* strip) { strip_ = strip; }
  // Where a page opened from the search's results gets the query's matches
  // marked; none by default.
  void SetFindBar(FindInPage* find) { find_ = find; }
  // The search box's text as the search takes it for its query: the results
  // page shown next lists what it found.
  void SearchStarted(const std::string& searcher_text);

  // The page shown again (the same name, no fragment) comes back at the
  // place it was left at; a new page at its top or its fragment.
  void ShowPage(const std::string& name);
  // A page at a place of its own.
  void ShowPageAt(const std::string& name, platform::ScrollPlace place);
  void datacenterBeforeNavigate2(const std::string& url);
  void PageLoaded();
  void searcherKeyPress(char& key);

 private:
  void Show(const std::string& name, std::optional<platform::ScrollPlace> place);
  void Search(const std::string& command_address);
  void ShowCurrentPage();
  // The page is one of the results page's rows.
  bool ListedInResults(const std::string& name) const;
  platform::Control* Find(const char* name) { return d_.main_form.Find(name); }

  Deps d_;
  platform::Browser* browser_ = nullptr;
  platform::Form* startup_ = nullptr;
  History* history_ = nullptr;
  LastPlace* last_place_ = nullptr;
  ContinueStrip* strip_ = nullptr;
  FindInPage* find_ = nullptr;
  std::string search_query_;   // of the last search, trimmed as it searched
  std::string results_query_;  // the query of the results page shown now, if it is
  bool from_link_ = false;     // ShowPage runs for a link of the page shown
};

}  // namespace tavrel::shell
