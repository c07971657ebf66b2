#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/browser.h"
#include "platform/user_settings.h"

namespace tavrel::shell {

// --- The decisions, free of state ---

// A page of the course and the place on it: a name relative to data\ with
// "\" separators, optionally followed by its "#" fragment (which counts only
// where the place is the top).
struct ReadingPlace {
  std::string page;
  platform::ScrollPlace place;
  friend bool operator==(const ReadingPlace&, const ReadingPlace&) = default;
};

// How a place is kept among the learner's settings: "y x name", the name in
// UTF-8, all in one value so that name and place never come from two writes.
std::string StoredPlace(const ReadingPlace& place);
// Nothing for a value that is not of that form (damaged, cut, too long, not
// UTF-8 of the code page's characters, a negative or huge place).
std::optional<ReadingPlace> ReadStoredPlace(std::string_view value);

// Whether a name ShowPage was given (after its "\data\" part, "#" part cut
// off) is a page to come back to: a page file of the course (.htm, .html,
// .edf) inside the course folder, links followed. The program's own pages
// (the prepared page, the results page), a command's address and a page
// that shows the favourites (it takes in data\fav.tmp) are not.
bool IsPageToReturnTo(const std::string& app_dir, std::string_view name);

// The place to offer at the start, after the start page `start_page` has
// been shown: the stored one, when it reads, leads to a page to come back
// to, and that page is another than the start page.
std::optional<ReadingPlace> PlaceToOffer(const std::string& app_dir, const std::optional<std::string>& stored,
                                         std::string_view start_page);

// The TITLE of a page (as the search reads it), or "Без названия".
std::string TitleOfPage(const std::string& app_dir, std::string_view page);

// --- The part of the main window ---

// The last page the learner read in a course and the place on it, kept in
// the learner's own settings, one value per course folder: written when the
// page changes and when the program ends. Until Start (the start-up's start
// page is no page the learner chose) nothing is written.
class LastPlace final {
 public:
  struct Deps {
    platform::UserSettings& settings;
    const std::string& course;  // the application folder
  };
  explicit LastPlace(Deps deps) : d_(deps) {}

  // The stored place, read before the start page replaces it.
  std::optional<std::string> Stored();
  void Start() { started_ = true; }

  // The browser goes from one page to another; either may be none ("") or
  // no page to return to. `to` carries its fragment. A page to return to is
  // kept; otherwise (and for the same page again) the page kept last, when
  // it is the one left, keeps the place it was left at.
  void PageChanged(const std::string& from, platform::ScrollPlace from_place, const std::string& to,
                   platform::ScrollPlace to_place);
  // The program ends on this page: the place on it, when it is the one kept.
  void Ending(const std::string& page, platform::ScrollPlace place);

 private:
  void Left(const std::string& page, platform::ScrollPlace place);
  void Keep(ReadingPlace place);

  Deps d_;
  bool started_ = false;
  ReadingPlace kept_;    // in this run; its page "" for none yet
  std::string written_;  // the value last written, not written again
};

}  // namespace tavrel::shell
