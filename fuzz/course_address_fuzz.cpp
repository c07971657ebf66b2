// What leads from a course page's address to a file: the engine's escapes
// decoded for the core, a file URL's path for the request filter, and a page
// name resolved by the preparation. The input holds, split at a NUL byte, an
// encoded URL path and a page name. Whatever they are, only files of the
// course are let through, and nothing of a file outside reaches tmp.html.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/url.h"
#include "fuzz_support.h"
#include "pages/prepare_page.h"

namespace {

using namespace tavrel;

constexpr std::string_view kSecret = "SECRET-OUTSIDE";

struct Fixture {
  std::string course;                                 // the course folder, "/" at the end
  std::vector<std::pair<dev_t, ino_t>> course_files;  // every file inside it
};

std::pair<dev_t, ino_t> Identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) std::abort();
  return {st.st_dev, st.st_ino};
}

// course/data with pages, a folder and links inside and out; outside/ beside
// it with a secret the course must never reach.
const Fixture& Course() {
  static const Fixture* fixture = [] {
    namespace fs = std::filesystem;
    fuzz::WriteCourseFile("outside/secret.html", kSecret);
    fuzz::WriteCourseFile("course/data/a.html", "a");
    fuzz::WriteCourseFile("course/data/Sub/B.html", "b");
    fuzz::WriteCourseFile("course/data/patterns/top.html", "top");
    const fs::path root = fs::path(fuzz::CourseFolder());
    fs::create_symlink(root / "outside/secret.html", root / "course/data/out.html");
    fs::create_symlink(root / "outside", root / "course/data/outdir");
    fs::create_symlink("Sub/B.html", root / "course/data/in.html");
    fs::create_symlink(root / "course/data/Sub", root / "course/data/indir");
    auto* made = new Fixture{fuzz::CourseFolder() + "course/", {}};
    for (const char* file : {"data/a.html", "data/Sub/B.html", "data/patterns/top.html"}) {
      made->course_files.push_back(Identity(made->course + file));
    }
    return made;
  }();
  return *fixture;
}

std::size_t Count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Fixture& fixture = Course();
  const auto parts = fuzz::SplitInput(data, size, 2);

  // Escaped "?", "#" and NUL stay escaped: decoding never makes a query, a
  // fragment or an end of a name that was not there.
  const std::string decoded = base::DecodeUrlComponent(parts[0]);
  for (const char c : {'?', '#', '\0'}) {
    if (Count(decoded, c) != Count(parts[0], c)) std::abort();
  }

  // A file URL inside the course folder: the filter lets through files of
  // the course only, whatever the escapes, dots and links.
  static const base::FolderBounds bounds(fixture.course);
  const std::string url_path = fixture.course + std::string(parts[0]);
  if (const auto native = base::FileUrlPath(url_path)) {
    if (native->find('\0') != std::string::npos || native->front() != '/') std::abort();
    if (base::PageMayLoad(bounds, "file", "", url_path)) {
      struct stat st {};
      if (::stat(native->c_str(), &st) != 0) std::abort();
      const auto& files = fixture.course_files;
      if (S_ISREG(st.st_mode) &&
          std::find(files.begin(), files.end(), std::make_pair(st.st_dev, st.st_ino)) == files.end()) {
        std::abort();
      }
    }
  }

  // A page name, as the dispatch hands it on (escapes decoded), prepared.
  fuzz::QuietBoxes boxes;
  for (const std::string& name : {std::string(parts[1]), base::DecodeUrlComponent(parts[1])}) {
    try {
      if (!pages::PreparePage(name, fixture.course, boxes).empty()) {
        const std::string tmp = base::ReadFile(fixture.course + "data/tmp.html");
        if (tmp.find(kSecret) != std::string::npos) std::abort();
      }
    } catch (const base::Error&) {
    }
  }
  return 0;
}
