#include "shell/navigation.h"

#include <utility>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/text.h"
#include "pages/page_name.h"
#include "pages/prepare_page.h"
#include "search/results_page.h"
#include "shell/medium_shift.h"

namespace tavrel::shell {
namespace {

constexpr char kEnter = 13;

// The search's results page, by the name ShowPage cuts its path down to.
bool IsResultsPage(const std::string& name) {
  static const std::string results = base::LowerAscii(pages::SplitPageName(search::ResultsPagePath("\\")).name);
  return base::LowerAscii(name) == results;
}

std::string Escape(unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  return {'%', kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
}

}  // namespace

std::string SearchText(std::string_view a) {
  const auto length = static_cast<long long>(a.size());
  const auto k = static_cast<long long>(base::Pos("keyword=", a));
  // The last (length - k - 7) characters: with "keyword=" missing (k = 0)
  // that still drops the first seven.
  const long long count = length - k - 7;
  std::string text = count > 0 ? std::string(a.substr(static_cast<std::size_t>(length - count))) : "";
  if (const std::size_t submit = base::Pos("&submit", text); submit != 0) text.resize(submit - 1);
  return text;
}

const std::array<std::pair<std::string, char>, 67>& EscapeTable() {
  static const auto table = [] {
    std::array<std::pair<std::string, char>, 67> t;
    std::size_t i = 0;
    const auto add = [&](unsigned code) { t[i++] = {Escape(code), static_cast<char>(code)}; };
    const auto letters = [&](unsigned first, unsigned yo) {
      for (unsigned code = first; code <= first + 5; ++code) add(code);
      add(yo);
      for (unsigned code = first + 6; code <= first + 31; ++code) add(code);
    };
    letters(0xE0, 0xB8);
    t[i++] = {"+", ' '};
    letters(0xC0, 0xA8);
    return t;
  }();
  return table;
}

std::string DecodeSearchText(std::string_view text) {
  std::string out(text);
  for (const auto& [escape, letter] : EscapeTable()) out = base::ReplaceAll(out, escape, std::string(1, letter));
  out = base::ReplaceAll(out, "+", " ");
  for (unsigned b = 1; b <= 255; ++b) out = base::ReplaceAll(out, Escape(b), std::string(1, static_cast<char>(b)));
  return out;
}

std::uint16_t FavouriteNumber(std::string_view a) {
  const auto at = static_cast<long long>(base::Pos("delete=", a));
  return static_cast<std::uint16_t>(base::StrToInt(base::Trim(base::Copy(a, at + 7, 999))));
}

void Navigation::ShowPage(const std::string& name) { Show(name, std::nullopt); }

void Navigation::ShowPageAt(const std::string& name, platform::ScrollPlace place) { Show(name, place); }

void Navigation::Show(const std::string& name, std::optional<platform::ScrollPlace> place) {
  pages::PageTarget target = pages::ResolvePageName(name);
  if (target.game) {
    // A game page changes nothing else: no page, the medium plays on.
    d_.programs.StartGame(std::string(*target.game));
    return;
  }
  if (strip_) strip_->Close();
  d_.services.media.StopMedia();
  if (platform::Control* browser = Find("datacenter"); browser && BrowserShifted(browser->bounds())) {
    browser->SetLeft(BrowserOnScreen(browser->bounds()).left);
  }
  if (platform::Control* video = Find("videocenter")) video->SetVisible(false);

  pages::PageName& page = target.page;
  // Read before the browser leaves it; under a medium its page is still in.
  const std::string from = d_.cur_doc.page;
  const platform::ScrollPlace from_place = browser_ ? browser_->Place() : platform::ScrollPlace{};
  if (!place && !from.empty() && page.fragment.empty() && page.name == from) place = from_place;
  const bool results = IsResultsPage(page.name);
  // A result opened by its row's link: the query's matches are marked.
  // Decided before the preparation, which may end ShowPage.
  const bool from_link = std::exchange(from_link_, false);
  const std::string marks = from_link && !results && ListedInResults(page.name) ? results_query_ : std::string();
  const std::string prepared = pages::PreparePage(page.name, d_.app_dir, d_.boxes);
  // A missing page has been reported already. Navigating to "file://" and the
  // fragment alone would come back here as a page name of its own and report
  // again, without end.
  if (!prepared.empty() && browser_) {
    if (place) browser_->ScrollNextTo(*place);
    const std::string address = "file://" + base::ReplaceAll(prepared, "/", "\\") + page.fragment;
    if (results) {
      browser_->NavigateToResults(address);
    } else {
      browser_->Navigate(address);
    }
    // A screen reader reads the document that has the keyboard.
    if (platform::Control* view = Find("datacenter")) d_.main_form.Focus(*view);
    if (find_ && !marks.empty()) {
      find_->MarkMatches(marks);
    } else if (find_) {
      find_->PageChanged();
    }
  }
  if (!prepared.empty() && last_place_) {
    last_place_->PageChanged(from, from_place, page.name + page.fragment, place.value_or(platform::ScrollPlace{}));
  }
  results_query_ = results ? search_query_ : std::string();
  if (!prepared.empty() && history_) history_->Shown(page.name + page.fragment);
  d_.cur_doc.page = page.name;
  d_.cur_doc.doc_path = std::move(page.name);
  d_.cur_doc.is_video = 0;
}

bool Navigation::ListedInResults(const std::string& name) const {
  try {
    return search::ListsPage(base::ReadFile(search::ResultsPagePath(d_.app_dir)), name);
  } catch (const base::IoError&) {
    return false;  // gone since it was shown: nothing to tell
  }
}

void Navigation::ShowCurrentPage() {
  // A copy: ShowPage rewrites it while it runs. Under a medium: its page.
  const std::string current = d_.cur_doc.page;
  ShowPage(current);
}

void Navigation::datacenterBeforeNavigate2(const std::string& url) {
  const CommandAddress a = ReadCommandAddress(url);
  const Commands c = DecideCommands(a.address);
  if (c.settings) {
    d_.services.settings.ShowSettings();
    return;
  }
  if (c.differ) {
    d_.programs.StartGame("differ");
    ShowCurrentPage();
    return;
  }
  if (c.show_address) {
    from_link_ = !d_.cur_doc.is_video && !results_query_.empty();
    ShowPage(a.address + a.fragment);
    from_link_ = false;
  }
  if (c.search) Search(a.address);
  if (c.delete_favourite) {
    d_.services.favourites.DeleteFavorite(FavouriteNumber(a.address));
    ShowCurrentPage();
  } else if (c.add_favourite) {
    d_.services.favourites.AddFavorite();
    ShowCurrentPage();
  }
}

void Navigation::Search(const std::string& command_address) {
  d_.search_keyword = SearchText(command_address);
  d_.search_keyword = DecodeSearchText(d_.search_keyword);
  if (platform::Control* searcher = Find("searcher")) searcher->SetText(d_.search_keyword);
  d_.services.search.RunSearch();
  ShowCurrentPage();
}

void Navigation::SearchStarted(const std::string& searcher_text) { search_query_ = base::Trim(searcher_text); }

void Navigation::PageLoaded() {
  if (!browser_ || !browser_->HasDocument()) return;
  browser_->SetBodyBorderNone();
  // The first page ends the splash; later calls find it hidden already.
  if (startup_) startup_->Hide();
}

void Navigation::searcherKeyPress(char& key) {
  if (key == kEnter) d_.services.search.RunSearch();
}

}  // namespace tavrel::shell
