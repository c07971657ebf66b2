#include "bench_pages.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tavrel::bench {
namespace {

constexpr std::size_t kPageBytes = 1 << 20;

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string LinksPage() {
  std::string page = "<?template_top=top.html;template_bot=bot.html;title=Bench;?>\r\n";
  // 10,000 lines of about 100 bytes, each with two links of different spellings.
  const std::string filler = " Some text of the lesson, and more of it, to fill the line up.";
  for (int i = 0; i < 10000; ++i) {
    std::string line = "<p><a HREF=\"unit" + std::to_string(i % 40) + "/lesson" + std::to_string(i) +
                       ".html\">lesson</a> <img src='pics/p" + std::to_string(i) + ".gif'>" + filler;
    line.resize(kPageBytes / 10000 - 2);
    page += line + "\r\n";
  }
  return page;
}

std::string IncludesPage() {
  std::string page = "<?template_top=;template_bot=;?>\r\n";
  for (int i = 0; page.size() < kPageBytes; ++i) {
    page += "<p>Paragraph " + std::to_string(i) + " of the lesson text, with a link <a href=\"x" +
            std::to_string(i) + ".html\">here</a>.</p>\r\n";
    page += i % 3 == 0 ? "<?include('data\\none.html')?>\r\n" : "<?include('data\\menu.html')?>\r\n";
  }
  return page;
}

void WriteBenchCourse(const std::string& course) {
  const std::filesystem::path root(course);
  Write(root / "data/patterns/top.html", "<html><head><link href=\"style.css\"></head><body>\r\n");
  Write(root / "data/patterns/bot.html", "</body></html>\r\n");
  Write(root / "data/menu.html",
        "<ul>\r\n<li><a href=\"a.html\">A</a>\r\n<?include('data\\item.html')?>\r\n</ul>\r\n");
  Write(root / "data/item.html", "<li><a href=\"b.html\">B</a>\r\n");
  Write(root / "data/links.html", LinksPage());
  Write(root / "data/includes.html", IncludesPage());
}

}  // namespace tavrel::bench
