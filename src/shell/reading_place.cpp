#include "shell/reading_place.h"

#include <charconv>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "pages/page_name.h"
#include "search/page_index.h"

namespace tavrel::shell {
namespace {

constexpr const char* kSection = "reading";
// Far beyond any page's name or length; a value past it is no place of ours.
constexpr std::size_t kMaxName = 1024;
constexpr int kMaxPlace = 10'000'000;

// Reads a decimal 0..kMaxPlace up to the next blank; false for anything else.
bool ReadNumber(std::string_view& text, int& value) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0) return false;
  const std::string_view digits = text.substr(0, blank);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0 || value > kMaxPlace ||
      digits.front() == '+') {
    return false;
  }
  text.remove_prefix(blank + 1);
  return true;
}

bool HasParentStep(std::string_view name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string WithoutFragment(std::string_view name) { return pages::SplitFragment(std::string(name)).first; }

}  // namespace

std::string StoredPlace(const ReadingPlace& place) {
  return std::to_string(place.place.y) + " " + std::to_string(place.place.x) + " " + base::ToUtf8(place.page);
}

std::optional<ReadingPlace> ReadStoredPlace(std::string_view value) {
  ReadingPlace place;
  if (!ReadNumber(value, place.place.y) || !ReadNumber(value, place.place.x)) return std::nullopt;
  if (value.empty() || value.size() > kMaxName) return std::nullopt;
  const std::optional<std::string> name = base::FromUtf8(value);
  // A control character (a line end, a NUL) is in no page name.
  if (!name || name->find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return std::nullopt;
  place.page = *name;
  return place;
}

bool IsPageToReturnTo(const std::string& app_dir, std::string_view name) {
  if (name.empty() || name.find('#') != std::string_view::npos) return false;
  // A name of the course only: nothing absolute, nothing climbing out.
  if (base::IsAbsolute(name) || HasParentStep(name)) return false;
  const std::string lower = base::LowerAscii(name);
  // A command's address (a "?" part, "delete=") is no page.
  if (pages::DecideCommands(lower) != pages::Commands{.show_address = true}) return false;
  const std::size_t slash = lower.find_last_of("\\/");
  const std::string_view file = std::string_view(lower).substr(slash == std::string::npos ? 0 : slash + 1);
  if (!search::IsPageName(file) || file == "tmp.html") return false;
  const std::string path = app_dir + "data\\" + std::string(name);
  if (!base::FileExists(path) || !base::LiesInside(app_dir, path)) return false;
  // The favourites page changes with every favourite: not a place of reading.
  try {
    return base::LowerAscii(base::ReadFile(path)).find("fav.tmp") == std::string::npos;
  } catch (const base::Error&) {
    return false;
  }
}

std::optional<ReadingPlace> PlaceToOffer(const std::string& app_dir, const std::optional<std::string>& stored,
                                         std::string_view start_page) {
  if (!stored) return std::nullopt;
  std::optional<ReadingPlace> place = ReadStoredPlace(*stored);
  if (!place) return std::nullopt;
  const std::string page = WithoutFragment(place->page);
  if (!IsPageToReturnTo(app_dir, page)) return std::nullopt;
  // Links give lower-cased names, the configuration the author's spelling.
  if (base::LowerAscii(page) == base::LowerAscii(WithoutFragment(start_page))) return std::nullopt;
  return place;
}

std::string TitleOfPage(const std::string& app_dir, std::string_view page) {
  std::string title;
  try {
    title = search::ReadIndexEntry(app_dir, WithoutFragment(page)).page_title;
  } catch (const base::Error&) {
  }
  title = base::Trim(title);
  return title.empty() ? base::W("Без названия") : title;
}

std::optional<std::string> LastPlace::Stored() { return d_.settings.Read(kSection, d_.course); }

void LastPlace::PageChanged(const std::string& from, platform::ScrollPlace from_place, const std::string& to,
                            platform::ScrollPlace to_place) {
  if (!started_) return;
  // The same page shown again is no change of page: the start page shown
  // again does not take the place of the one kept from an earlier run.
  if (WithoutFragment(to) == from) {
    Left(from, to_place);
  } else if (IsPageToReturnTo(d_.course, WithoutFragment(to))) {
    Keep({to_place == platform::ScrollPlace{} ? to : WithoutFragment(to), to_place});
  } else {
    Left(from, from_place);
  }
}

void LastPlace::Ending(const std::string& page, platform::ScrollPlace place) { Left(page, place); }

void LastPlace::Left(const std::string& page, platform::ScrollPlace place) {
  if (!started_ || kept_.page.empty() || WithoutFragment(kept_.page) != page) return;
  // At the top the fragment still says where the page was opened.
  Keep({place == platform::ScrollPlace{} ? kept_.page : page, place});
}

void LastPlace::Keep(ReadingPlace place) {
  std::string value = StoredPlace(place);
  kept_ = std::move(place);
  if (value == written_) return;
  d_.settings.Write(kSection, d_.course, value);
  written_ = std::move(value);
}

}  // namespace tavrel::shell
