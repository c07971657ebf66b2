#pragma once

#include <functional>
#include <string>

#include "pages/patterns.h"
#include "platform/event_loop.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/window_system.h"
#include "search/page_index.h"
#include "search/page_scan.h"
#include "search/results_page.h"
#include "search/search_service.h"

namespace tavrel::search {

// The search of what a course author or a test runs without a window: the
// hits of a query over the course, in result order, with the results page
// written. An empty query is the caller's to report; a query of blanks is
// not empty and finds nothing.
TSearch_res SearchCourse(const std::string& app_dir, const std::string& searcher_text,
                         const pages::TDovTemplate& search_template, const ScanOptions& options = {});

// Owner of the search operations; never shown.
class TForm3 final : public SearchService {
 public:
  struct Deps {
    std::function<std::string()> searcher_text;  // the text of the search box
    const pages::TDovTemplate& search_template;
    const std::string& app_dir;
    platform::MessageBoxes& boxes;
    platform::EventLoop& loop;        // kept going while the pages are scanned
    platform::WindowSystem& windows;  // the busy cursor
    const std::string& current_page;  // CurDoc.doc_path
    std::function<void(const std::string&)> show_page;
  };
  explicit TForm3(Deps deps) : d_(std::move(deps)), form_("Form3") {}
  TForm3(const TForm3&) = delete;
  TForm3& operator=(const TForm3&) = delete;

  platform::Form& form() { return form_; }

  // The query from the search box; shows the results page. While a search
  // runs the window goes on handling its messages under a busy cursor, and a
  // second search asked for meanwhile is not started.
  void RunSearch() override;
  bool running() const { return running_; }

 private:
  Deps d_;
  platform::Form form_;
  bool running_ = false;
};

}  // namespace tavrel::search
