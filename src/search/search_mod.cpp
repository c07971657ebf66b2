#include "search/search_mod.h"

#include "base/cp1251.h"

namespace tavrel::search {
namespace {

// Restores the flag and the cursor however the search ends.
class RunningScope final {
 public:
  RunningScope(bool& running, platform::WindowSystem& windows) : running_(running), windows_(windows) {
    running_ = true;
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
  ~RunningScope() {
    if (busy_) windows_.SetBusyCursor(false);
    running_ = false;
  }
  void Busy() {
    windows_.SetBusyCursor(true);
    busy_ = true;
  }

 private:
  bool& running_;
  platform::WindowSystem& windows_;
  bool busy_ = false;
};

}  // namespace

TSearch_res SearchCourse(const std::string& app_dir, const std::string& searcher_text,
                         const pages::TDovTemplate& search_template, const ScanOptions& options) {
  TSearch_res hits;
  if (!searcher_text.empty())
    hits = SelectAndOrderHits(FindHits(app_dir, ReadQueryPhrases(searcher_text), options));
  WriteResultsFile(app_dir, hits, search_template);
  return hits;
}

void TForm3::RunSearch() {
  if (running_) return;
  RunningScope scope(running_, d_.windows);
  const std::string text = d_.searcher_text();
  TSearch_res hits;
  if (text.empty()) {
    d_.boxes.Show(platform::Icon::Information, platform::Buttons::Ok, base::W("Задан пустой поисковый запрос."));
    // A copy: showing the page rewrites the current page's name.
    const std::string current = d_.current_page;
    d_.show_page(current);
  } else {
    scope.Busy();
    ScanOptions options;
    options.while_waiting = [this] { d_.loop.ProcessPendingMessages(); };
    hits = SelectAndOrderHits(FindHits(d_.app_dir, ReadQueryPhrases(text), options));
  }
  WriteResultsFile(d_.app_dir, hits, d_.search_template);
  d_.show_page(ResultsPagePath(d_.app_dir));
}

}  // namespace tavrel::search
