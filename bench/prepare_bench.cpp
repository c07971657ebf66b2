// Page preparation on large pages: a 1 MB page with 20,000 links, and one
// made mostly of include blocks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pages/prepare_page.h"

namespace {

class NoBoxes final : public tavrel::platform::MessageBoxes {
 public:
  tavrel::platform::Answer Show(tavrel::platform::Icon, tavrel::platform::Buttons,
                                const std::string&) override {
    return tavrel::platform::Answer::Ok;
  }
};

class TempFolder final {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string app_dir() const { return root_.string() + "/"; }
  void Write(const std::string& relative, const std::string& bytes) const {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path root_;
};

constexpr std::size_t kPageBytes = 1 << 20;

double Count(const std::string& text, const std::string& what) {
  double n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void Run(benchmark::State& state, const TempFolder& folder) {
  NoBoxes boxes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavrel::pages::PreparePage("page.html", folder.app_dir(), boxes));
  }
}

void BM_PageWithLinks(benchmark::State& state) {
  TempFolder folder;
  folder.Write("data/patterns/top.html", "<html><head><link href=\"style.css\"></head><body>\r\n");
  folder.Write("data/patterns/bot.html", "</body></html>\r\n");
  std::string page = "<?template_top=top.html;template_bot=bot.html;title=Bench;?>\r\n";
  // 10,000 lines of about 100 bytes, each with two links of different spellings.
  const std::string filler = " Some text of the lesson, and more of it, to fill the line up.";
  for (int i = 0; i < 10000; ++i) {
    std::string line = "<p><a HREF=\"unit" + std::to_string(i % 40) + "/lesson" +
                       std::to_string(i) + ".html\">lesson</a> <img src='pics/p" +
                       std::to_string(i) + ".gif'>" + filler;
    line.resize(kPageBytes / 10000 - 2);
    page += line + "\r\n";
  }
  folder.Write("data/page.html", page);
  state.counters["page_bytes"] = static_cast<double>(page.size());
  state.counters["links"] = Count(page, "HREF=\"") + Count(page, "src='");
  Run(state, folder);
}
BENCHMARK(BM_PageWithLinks)->Unit(benchmark::kMillisecond);

void BM_PageWithIncludes(benchmark::State& state) {
  TempFolder folder;
  folder.Write(
      "data/menu.html",
      "<ul>\r\n<li><a href=\"a.html\">A</a>\r\n<?include('data\\item.html')?>\r\n</ul>\r\n");
  folder.Write("data/item.html", "<li><a href=\"b.html\">B</a>\r\n");
  std::string page = "<?template_top=;template_bot=;?>\r\n";
  // A block after every paragraph (about 8,000), one in three naming a
  // missing file.
  for (int i = 0; page.size() < kPageBytes; ++i) {
    page += "<p>Paragraph " + std::to_string(i) + " of the lesson text, with a link <a href=\"x" +
            std::to_string(i) + ".html\">here</a>.</p>\r\n";
    page +=
        i % 3 == 0 ? "<?include('data\\none.html')?>\r\n" : "<?include('data\\menu.html')?>\r\n";
  }
  folder.Write("data/page.html", page);
  state.counters["page_bytes"] = static_cast<double>(page.size());
  state.counters["blocks"] = Count(page, "<?include");
  Run(state, folder);
}
BENCHMARK(BM_PageWithIncludes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
