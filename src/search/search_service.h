#pragma once

namespace tavrel::search {

// What the main window asks of the search.
class SearchService {
 public:
  virtual ~SearchService() = default;
  // The query is the text of the search box.
  virtual void RunSearch() = 0;
};

}  // namespace tavrel::search
