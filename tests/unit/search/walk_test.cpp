// The walk over data\: the listing order of a Windows file system, the
// extension rule, folders that are not entered, entries that are no files,
// and failing pages.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "search/page_index.h"
#include "search/page_scan.h"
#include "temp_course.h"

namespace tavrel::search {
namespace {

namespace fs = std::filesystem;
using base::W;

std::vector<std::string> PathsUtf8(const std::vector<PageFile>& pages) {
  std::vector<std::string> out;
  for (const PageFile& p : pages) out.push_back(base::ToUtf8(p.page_path));
  return out;
}

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"b.html",         "A.html",      "a.htm",     "html",       "Lesson.HTML", "lesson.old.html",
          "notes.txt",      "x.edf",       "zeta.html", "_u.html",    "Ё.html",      "ё.html",
          "є.html",         "Б.html",      "я.html",    "sub/c.html", "sub/D.htm",   "sub/Уроки/урок.html",
          ".hidden/h.html", "print/p.html"}) {
      course_.Write(std::string("data/") + name, "<?title=T;?>page\r\n");
    }
    fs::create_directory_symlink(course_.root() / "data/sub", course_.root() / "data/link");
    fs::create_symlink(course_.root() / "data/b.html", course_.root() / "data/alias.html");
  }
  fakes::TempCourse course_;
};

TEST_F(WalkTest, pagesComeInWindowsListingOrder_withFoldersInPlace) {
  const std::vector<std::string> expected = {"a.htm",       "A.html",     "alias.html",
                                             "b.html",      "html",       "print\\p.html",
                                             "sub\\c.html", "sub\\D.htm", "sub\\Уроки\\урок.html",
                                             "x.edf",       "zeta.html",  "_u.html",
                                             "Ё.html",      "ё.html",     "є.html",
                                             "Б.html",      "я.html"};
  EXPECT_EQ(PathsUtf8(ListPages(course_.app_dir())), expected);

  const TSearch_res index = BuildPageIndex(course_.app_dir());
  ASSERT_EQ(index.size(), expected.size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ(base::ToUtf8(index[i].page_path), expected[i]);
    EXPECT_EQ(index[i].page_title, "T");
    EXPECT_EQ(index[i].page_text, "page ");
    EXPECT_EQ(index[i].hit_count, 0);
  }
}

TEST_F(WalkTest, hitsFollowTheWalk_excludedFolderLeftOut) {
  const TSearch_res hits = FindHits(course_.app_dir(), {"page"});
  std::vector<std::string> paths;
  for (const TSearch_header& h : hits) paths.push_back(base::ToUtf8(h.page_path));
  EXPECT_EQ(paths, (std::vector<std::string>{"a.htm", "A.html", "alias.html", "b.html", "html", "sub\\c.html",
                                             "sub\\D.htm", "sub\\Уроки\\урок.html", "x.edf", "zeta.html",
                                             "_u.html", "Ё.html", "ё.html", "є.html", "Б.html", "я.html"}));
}

TEST(ListingOrder, upperCaseFormFirst_thenPlainBytes) {
  struct Pair {
    const char* before;
    const char* after;
  };
  for (const Pair& p : {Pair{"a.htm", "A.html"}, Pair{"A", "a"}, Pair{"zeta", "_u"}, Pair{"Ё", "ё"},
                        Pair{"ё", "є"}, Pair{"Ї", "Б"}, Pair{"ў", "я"}}) {
    SCOPED_TRACE(std::string(p.before) + " < " + p.after);
    EXPECT_TRUE(ListingLess(W(p.before), W(p.after)));
    EXPECT_FALSE(ListingLess(W(p.after), W(p.before)));
  }
}

TEST(Walk, missingOrEmptyData_givesNoPages) {
  fakes::TempCourse course;
  EXPECT_TRUE(ListPages(course.app_dir()).empty());
  fs::create_directories(course.root() / "data");
  EXPECT_TRUE(ListPages(course.app_dir()).empty());
  EXPECT_TRUE(FindHits(course.app_dir(), {"x"}).empty());
}

TEST(Walk, dataInOtherLetterCase_isFound) {
  fakes::TempCourse course;
  course.Write("Data/a.html", "x");
  EXPECT_EQ(PathsUtf8(ListPages(course.app_dir())), std::vector<std::string>{"a.html"});
}

// Positions in an index are 16-bit: the walk stops at the 65,535th page,
// here inside a folder named like a page, and what comes after it is
// neither listed nor read (that folder itself would fail as a page).
TEST(Walk, stopsAt65535Pages) {
  fakes::TempCourse course;
  fs::create_directories(course.root() / "data/a");
  for (std::size_t i = 0; i + 1 < kMaxIndexEntries; ++i) {
    std::ofstream(course.root() / "data/a" / ("p" + std::to_string(100000 + i) + ".html"));
  }
  course.Write("data/b.html/x.html", "word");
  course.Write("data/b.html/y.html", "word");
  course.Write("data/c.html", "word");

  const std::vector<PageFile> pages = ListPages(course.app_dir());
  ASSERT_EQ(pages.size(), kMaxIndexEntries);
  EXPECT_EQ(pages.front().page_path, "a\\p100000.html");
  EXPECT_EQ(pages.back().page_path, "b.html\\x.html");
  for (unsigned threads : {1u, 4u}) {
    ScanOptions options;
    options.threads = threads;
    const TSearch_res hits = FindHits(course.app_dir(), {"word"}, options);
    ASSERT_EQ(hits.size(), 1u) << threads;
    EXPECT_EQ(hits[0].page_path, "b.html\\x.html") << threads;
  }
}

// Which names the walk has opened since Watch: inotify queues an event at
// every open, so once the search has returned its opens are all there.
class OpenWatch final {
 public:
  OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() { close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  void Watch(const fs::path& path) {
    const int wd = inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    ASSERT_GE(wd, 0) << path << ": " << std::strerror(errno);
    names_[wd] = path.filename().string();
  }
  std::vector<std::string> Opened() {
    std::vector<std::string> opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        opened.push_back(names_[e->wd]);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return opened;
  }

 private:
  int fd_;
  std::map<int, std::string> names_;
};

// A FIFO opened for reading without a writer blocks; a device may act when
// opened. Neither is a file of the listing, nor is a link to one or a link
// out of the course: the search passes them all over without opening them.
// Links to files inside the course stay pages.
TEST(Walk, fifoSocketDeviceAndLinksOut_passedOverUnopened_linksInsideArePages) {
  fakes::TempCourse course;
  fakes::TempCourse elsewhere;
  elsewhere.Write("secret.html", "word");
  fs::create_directories(elsewhere.root() / "folder.html");
  course.Write("notes.txt", "word");
  course.Write("data/a.html", "word");
  course.Write("data/sub/b.html", "word");
  const fs::path data = course.root() / "data";
  ASSERT_EQ(mkfifo((data / "fifo.html").c_str(), 0600), 0) << std::strerror(errno);

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (data / "sock.html").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  // Device nodes need the right to make them; /dev/null stands in else.
  const bool own_device = mknod((data / "dev.html").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  if (!own_device) fs::create_symlink("/dev/null", data / "dev.html");

  fs::create_symlink(data / "fifo.html", data / "to_fifo.html");
  fs::create_symlink(data / "a.html", data / "inside.html");
  fs::create_symlink("../notes.txt", data / "up.html");
  fs::create_symlink(elsewhere.root() / "secret.html", data / "outside.html");
  fs::create_symlink("../../" + elsewhere.root().filename().string() + "/secret.html", data / "out_rel.html");
  fs::create_symlink(elsewhere.root() / "folder.html", data / "outdir.html");

  OpenWatch watch;
  watch.Watch(data / "fifo.html");
  if (own_device) watch.Watch(data / "dev.html");
  watch.Watch(elsewhere.root() / "secret.html");

  const std::vector<std::string> pages = {"a.html", "inside.html", "sub\\b.html", "up.html"};
  EXPECT_EQ(PathsUtf8(ListPages(course.app_dir())), pages);
  for (unsigned threads : {1u, 4u}) {
    ScanOptions options;
    options.threads = threads;
    std::vector<std::string> hits;
    for (const TSearch_header& h : FindHits(course.app_dir(), {"word"}, options)) hits.push_back(h.page_path);
    EXPECT_EQ(hits, pages) << threads;
  }
  const TSearch_res index = BuildPageIndex(course.app_dir());
  ASSERT_EQ(index.size(), pages.size());
  EXPECT_EQ(index[3].page_text, "word ");
  EXPECT_EQ(watch.Opened(), std::vector<std::string>{});
  close(listener);
}

// A folder named like a page is opened as a page, and a link that leads
// nowhere cannot be read: the search is abandoned, naming the page, even
// where other pages match.
TEST(Walk, unreadablePage_abandonsTheSearchNamingIt) {
  for (const char* bad : {"kit.html", "gone.html"}) {
    SCOPED_TRACE(bad);
    fakes::TempCourse course;
    course.Write("data/a.html", "word");
    course.Write("data/z.html", "word");
    if (std::string(bad) == "kit.html") {
      course.Write("data/kit.html/inner.html", "word");
    } else {
      fs::create_symlink(course.root() / "data/nowhere", course.root() / "data/gone.html");
    }
    for (unsigned threads : {1u, 4u}) {
      try {
        ScanOptions options;
        options.threads = threads;
        FindHits(course.app_dir(), {"word"}, options);
        ADD_FAILURE() << "no error";
      } catch (const base::IoError& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
      }
    }
    EXPECT_THROW(BuildPageIndex(course.app_dir()), base::IoError);
  }
}

}  // namespace
}  // namespace tavrel::search
