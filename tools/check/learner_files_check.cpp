#include "check/learner_files_check.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "favourites/fav_store.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

// A message of the program naming a file by its full path, as the course
// names it.
std::string WithoutCourse(const CheckContext& c, const std::string& text) {
  return base::ToUtf8(base::ReplaceAll(text, base::DisplayPath(c.app_dir), ""));
}

void CheckSaveCfg(CheckContext& c) {
  const std::string file = "save.cfg";
  const std::string path = c.app_dir + file;
  if (!base::FileExists(path)) {
    c.out().Error(file, 1,
                  "missing: at every start the program reports \"Файл ...save.cfg не найден. Переустановте "
                  "программу\" and uses text size and style 0");
    return;
  }
  std::vector<std::string> lines;
  try {
    lines = base::ReadLines(path);
  } catch (const std::exception& e) {
    c.out().Error(file, 1,
                  "cannot be read (" + std::string(FailureOf(e).what()) +
                      "): at every start the program reports the error and the learner's choices are not read");
    return;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string line = i < lines.size() ? lines[i] : std::string();
    try {
      base::StrToInt(line);
    } catch (const base::Error& e) {
      c.out().Error(file, std::min(i + 1, lines.size() + 1),
                    std::string(i == 0 ? "line 1 (text size)" : "line 2 (text style)") + " is " +
                        (i < lines.size() ? "not a whole number: " + Name(line) : std::string("missing")) +
                        ": at every start the program reports \"" + base::ToUtf8(e.what()) + "\" and keeps " +
                        (i == 0 ? "text size 0" : "text style 0"));
      return;
    }
  }
}

void CheckFavDat(CheckContext& c) {
  const std::string file = "fav.dat";
  const std::string path = c.app_dir + file;
  const base::FileKind kind = base::KindOf(path);
  if (kind == base::FileKind::Missing) return;
  favourites::TFavFile store;
  try {
    favourites::LoadFavorites(c.app_dir, store);
  } catch (const base::Error& e) {
    c.out().Error(file, 1,
                  (kind == base::FileKind::Regular ? "is " + std::to_string(base::RegularFileSize(path)) +
                                                         " bytes, not " + std::to_string(favourites::kFavFileSize)
                                                   : std::string("is not a file")) +
                      ": at every start the program reports \"" + WithoutCourse(c, e.what()) +
                      "\" and starts an empty list, keeping these bytes as fav.dat.bad at the first change");
    return;
  }
  if (const std::uint64_t size = base::RegularFileSize(path); size > favourites::kFavFileSize) {
    c.out().Warning(file, 1,
                    "is " + std::to_string(size) + " bytes: the program reads the first " +
                        std::to_string(favourites::kFavFileSize) +
                        " and drops the rest at the first change of the favourites");
  }
  bool free_before = false;
  for (std::size_t k = 0; k < favourites::kFavRecords; ++k) {
    if (store.IsFree(k)) {
      free_before = true;
      continue;
    }
    const std::string page = store.PagePath(k);
    const std::string record = "record " + std::to_string(k) + " (" + Name(page) + ")";
    if (k == favourites::kFavCapacity) {
      c.out().Warning(file, 1, record + " is past the 100 favourites: the next deletion clears it");
    } else if (free_before) {
      c.out().Warning(file, 1, record + " follows a free record: the next deletion moves it up");
    }
    const Target target = c.files.Locate("data/" + page);
    if (target.reach == Reach::File) {
      c.roots.push_back(target.found);
    } else {
      c.out().Warning(file, 1, record + ": no such file in data: the favourites page leaves it out");
    }
  }
}

}  // namespace

void CheckLearnerFiles(CheckContext& c) {
  CheckSaveCfg(c);
  CheckFavDat(c);
  if (const base::FileKind kind = base::KindOf(c.app_dir + "started.dat"); kind == base::FileKind::Regular) {
    c.out().Warning("started.dat", 1,
                    "left by a run of the program: it is emptied at every start and does no harm; ship the "
                    "course without it");
  } else if (kind != base::FileKind::Missing) {
    c.out().Error("started.dat", 1, "is not a file: the program cannot create its marker and ends at once");
  }
}

}  // namespace tavrel::tool
