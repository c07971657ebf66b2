// Page preparation in the process, on the large benchmark pages: a 1 MB page
// with 20,000 links, and one made mostly of include blocks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_pages.h"
#include "pages/prepare_page.h"

namespace {

class NoBoxes final : public tavrel::platform::MessageBoxes {
 public:
  tavrel::platform::Answer Show(tavrel::platform::Icon, tavrel::platform::Buttons, const std::string&) override {
    return tavrel::platform::Answer::Ok;
  }
};

class TempFolder final {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    tavrel::bench::WriteBenchCourse(root_.string());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string app_dir() const { return root_.string() + "/"; }

 private:
  std::filesystem::path root_;
};

void Run(benchmark::State& state, const char* page) {
  TempFolder folder;
  NoBoxes boxes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavrel::pages::PreparePage(page, folder.app_dir(), boxes));
  }
}

void BM_PageWithLinks(benchmark::State& state) { Run(state, "links.html"); }
BENCHMARK(BM_PageWithLinks)->Unit(benchmark::kMillisecond);

void BM_PageWithIncludes(benchmark::State& state) { Run(state, "includes.html"); }
BENCHMARK(BM_PageWithIncludes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
