// tavrel-tool check: the author's lint of a whole course. It runs the
// program's own readers (configuration handlers, skin archive, pattern keys,
// page header, include names, link rewriting, the dispatch's reading of an
// address) over every file and reports what the program would stumble on,
// one finding per line as FILE:LINE: error|warning: text.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/course_program.h"
#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "base/url.h"
#include "check_findings.h"
#include "check_layout.h"
#include "command.h"
#include "favourites/fav_store.h"
#include "favourites/title_lookup.h"
#include "media_probe.h"
#include "pages/link_rewriter.h"
#include "pages/page_name.h"
#include "pages/patterns.h"
#include "pages/prepare_page.h"
#include "platform/bmp_check.h"
#include "platform/form.h"
#include "search/page_index.h"
#include "skin/button_definitions.h"
#include "skin/config_file.h"
#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "skin/skin_library.h"
#include "skin/skin_state.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool check [--format=text|json|github] COURSE\n"
    "\n"
    "Checks the course folder COURSE as the program would read it and prints\n"
    "one finding per line, FILE:LINE: error|warning|note: text, FILE relative\n"
    "to COURSE, then a summary line with the counts by severity and by kind.\n"
    "Exit code 0 when there is no error (warnings and notes allowed), 1 when\n"
    "there is one. A settings.cfg finding names its key or its field, as\n"
    "\"BUTTON3, field 4 (x)\".\n"
    "\n"
    "settings      every line belongs to a section and passes its handler (the\n"
    "              line numbers are those 'cfg decode' prints): a key no\n"
    "              handler of its section takes, a value that ends the\n"
    "              start-up (a bad number or colour), a BUTTON field that is\n"
    "              missing or wrong, an alignment the program does not know,\n"
    "              and a value holding a key word the program finds first\n"
    "              (HEADER_ico_logo=bg_logo.bmp loads the header's\n"
    "              background); every picture it names is in skin.dll and is\n"
    "              a bitmap the program reads; every button's page, video and\n"
    "              program exists inside the course folder (a program by an\n"
    "              absolute path, or one not in the course, is never\n"
    "              started); every text style's sheets exist in data.\n"
    "layout        the window as the layout pass leaves it: a window size\n"
    "              under its minimum (the browser area at least 985 x 675); a\n"
    "              button or the search box outside the window, or cut by its\n"
    "              edge, as it opens and at its minimum size; a button's\n"
    "              normal, pressed or hover picture of another size than the\n"
    "              button; side frame pieces too narrow for their side of the\n"
    "              frame, or a middle piece shorter than its place.\n"
    "patterns      data/patterns/favorities.tpl and search.tpl exist and set\n"
    "              every piece.\n"
    "style sheet   data/style.css exists; every url() of a style sheet in\n"
    "              data reaches a file of the course, counted from the sheet's\n"
    "              folder (from data for a text style's sheets, which the\n"
    "              program copies there).\n"
    "include, link every .htm, .html and .edf below data: its templates and\n"
    "              include blocks name existing files, and every href and src\n"
    "              link, as the program rewrites it, reaches an existing file,\n"
    "              a game or a command. A bare \"#fragment\" and http:, https:,\n"
    "              mailto: and javascript: addresses are errors: the program\n"
    "              turns them into missing pages. So is a link, include or\n"
    "              template that leads outside the course folder, once its\n"
    "              escapes are decoded and symbolic links followed. A link\n"
    "              whose letter case differs from the file on disk is a\n"
    "              warning: the program finds the file, other tools do not.\n"
    "header        a page header key preparation does not know (templete_top),\n"
    "              and template_top or template_bot out of its place.\n"
    "title         a page without a title (an empty link in the search\n"
    "              results, \"Без названия\" in the favourites), or whose title\n"
    "              the favourites read otherwise than the search, since they\n"
    "              take the first line holding \"title\"; past ten pages, one\n"
    "              line tells how many more.\n"
    "search        a page whose name fails the search's extension rule\n"
    "              (index.ru.html, Lesson.HTML) is a warning; a page whose path\n"
    "              holds one of the words that keep it out of the results is a\n"
    "              note naming the word.\n"
    "preparation   a <pre> or <textarea> over several lines, and a \"//\"\n"
    "              comment in an inline script: preparation joins the lines.\n"
    "data          a FIFO, socket or device, and a symbolic link out of the\n"
    "              course folder, are errors: the program passes over them.\n"
    "              A folder or a broken link named like a page is an error:\n"
    "              every search fails on it. Pages past the 65535 that the\n"
    "              search reads are a warning naming the first of them.\n"
    "encoding      a page or include saved as UTF-8 (or with its byte order\n"
    "              mark), or naming another encoding than windows-1251 in a\n"
    "              <meta>, is a warning: the learner sees other letters.\n"
    "reach         a page no button, link, include or template leads to is a\n"
    "              warning: only the search finds it.\n"
    "media         every button's medium is opened with GStreamer, as the\n"
    "              player does: one no decoder plays is an error, one of no\n"
    "              length a warning.\n"
    "learner files save.cfg missing or not two whole numbers, fav.dat of\n"
    "              another size than 54016 bytes or with records the program\n"
    "              leaves out, and a started.dat left behind.\n"
    "\n"
    "--format=json prints a JSON array of {file, line, severity, kind,\n"
    "message} and nothing else; --format=github prints GitHub Actions\n"
    "annotations titled by kind, then the summary as a notice.\n"
    "\n"
    "Example: tavrel-tool check --format=json ./course\n";

// Files the program writes itself: links and includes may name them before
// they exist.
bool Generated(std::string_view lower_relative) {
  return lower_relative == "data/tmp.html" || lower_relative == "data/fav.tmp" ||
         lower_relative == "data/vorna_search.tmp";
}

// "\" and "/" as separators, "." dropped and ".." applied; nothing when the
// path leaves the course.
std::optional<std::string> Normalise(std::string_view path) {
  // Most names need nothing: "/" only, no empty, "." or ".." part.
  const bool plain = !path.empty() && path.front() != '/' && path.back() != '/' &&
                     path.find('\\') == std::string_view::npos && path.find("//") == std::string_view::npos &&
                     !path.starts_with("./") && !path.starts_with("../") &&
                     path.find("/./") == std::string_view::npos && path.find("/../") == std::string_view::npos &&
                     !path.ends_with("/.") && !path.ends_with("/..") && path != "." && path != "..";
  if (plain) return std::string(path);
  std::vector<std::string> parts;
  std::string part;
  const auto flush = [&]() -> bool {
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
    part.clear();
    return true;
  };
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      if (!flush()) return std::nullopt;
    } else {
      part += c;
    }
  }
  if (!flush()) return std::nullopt;
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

// Every file and folder below the course, by its Windows-1251 name relative
// to the course, so that ten thousand links cost no directory listings. A
// name is found as the program finds it: exactly, else without regard to
// letter case (the first in name order).
class CourseFiles {
 public:
  explicit CourseFiles(const std::string& native_root) {
    std::vector<std::pair<std::string, bool>> found;
    List(native_root, "", found);
    std::sort(links_.begin(), links_.end());
    std::sort(odd_.begin(), odd_.end());
    std::sort(found.begin(), found.end());
    files_.reserve(found.size());
    files_lower_.reserve(found.size());
    all_files_.reserve(found.size());
    for (auto& [name, is_dir] : found) {
      (is_dir ? folders_ : files_).insert(name);
      auto& by_lower = is_dir ? folders_lower_ : files_lower_;
      by_lower.emplace(base::Lower1251(name), name);
      if (!is_dir) all_files_.push_back(name);
    }
  }

  // The file's name as on disk, or nothing.
  std::optional<std::string> FindFile(std::string_view relative) const {
    return Find(relative, files_, files_lower_);
  }
  // The same for a name Normalise gave.
  std::optional<std::string> FindNormalFile(const std::string& normal) const {
    return FindNormal(normal, files_, files_lower_);
  }
  // The folder's name as on disk, for a name Normalise gave.
  std::optional<std::string> FindNormalFolder(const std::string& normal) const {
    return FindNormal(normal, folders_, folders_lower_);
  }
  const std::vector<std::string>& files() const { return all_files_; }
  // The system's name of a file found above; nothing for one found
  // otherwise (below a linked folder).
  const std::string* Native(const std::string& found) const {
    const auto it = native_.find(found);
    return it == native_.end() ? nullptr : &it->second;
  }
  // Symbolic links to a file or folder, by name and the system's name; and
  // entries that are neither file nor folder, by name and what they are.
  const std::vector<std::pair<std::string, std::string>>& links() const { return links_; }
  const std::vector<std::pair<std::string, std::string>>& odd() const { return odd_; }
  // The system's name of a listed file or folder that is a link, or null.
  const std::string* LinkNative(const std::string& found) const {
    const auto it = std::lower_bound(links_.begin(), links_.end(), found,
                                     [](const auto& link, const std::string& name) { return link.first < name; });
    return it != links_.end() && it->first == found ? &it->second : nullptr;
  }

 private:
  // One folder and, below it, every folder that is no link. The listing
  // tells each entry's type; only links and file systems that leave it out
  // cost a stat, and what a name leads to is never opened: a FIFO would
  // block the open.
  void List(const std::string& folder, const std::string& relative,
            std::vector<std::pair<std::string, bool>>& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;  // as a folder the program cannot read
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view leaf = entry->d_name;
      if (leaf == "." || leaf == "..") continue;
      const std::string native = relative + std::string(leaf);
      auto name = base::FromUtf8(native);
      if (!name) continue;  // the program cannot name it, nor anything below it
      const std::string full = folder + std::string(leaf);
      unsigned char type = entry->d_type;
      struct stat st {};
      if (type == DT_UNKNOWN) {
        if (::lstat(full.c_str(), &st) != 0) continue;
        type = S_ISLNK(st.st_mode)   ? DT_LNK
               : S_ISDIR(st.st_mode) ? DT_DIR
               : S_ISREG(st.st_mode) ? DT_REG
                                     : DT_FIFO;
        if (type == DT_FIFO && !S_ISFIFO(st.st_mode)) type = S_ISSOCK(st.st_mode) ? DT_SOCK : DT_CHR;
      }
      const bool is_link = type == DT_LNK;
      if (is_link) {
        if (::stat(full.c_str(), &st) != 0) continue;  // a link to nothing
        type = S_ISDIR(st.st_mode)                            ? DT_DIR
               : S_ISREG(st.st_mode)                          ? DT_REG
               : S_ISFIFO(st.st_mode)                         ? DT_FIFO
               : S_ISSOCK(st.st_mode)                         ? DT_SOCK
               : (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) ? DT_CHR
                                                              : DT_UNKNOWN;
      }
      const bool is_dir = type == DT_DIR;
      if (!is_dir && type != DT_REG) {
        if (type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) {
          odd_.emplace_back(*name, type == DT_FIFO ? "a FIFO" : type == DT_SOCK ? "a socket" : "a device");
        }
        continue;
      }
      if (is_link) links_.emplace_back(*name, full);
      if (!is_dir) native_.emplace(*name, full);
      found.emplace_back(std::move(*name), is_dir);
      // A link to a folder is listed, not entered: names below it are looked
      // up on disk when asked for.
      if (is_dir && !is_link) List(full + "/", native + "/", found);
    }
    ::closedir(dir);
  }

  static std::optional<std::string> Find(std::string_view relative, const std::unordered_set<std::string>& exact,
                                         const std::unordered_map<std::string, std::string>& lower) {
    const auto normal = Normalise(relative);
    if (!normal) return std::nullopt;
    return FindNormal(*normal, exact, lower);
  }
  static std::optional<std::string> FindNormal(const std::string& normal,
                                               const std::unordered_set<std::string>& exact,
                                               const std::unordered_map<std::string, std::string>& lower) {
    if (exact.count(normal) != 0) return normal;
    const auto it = lower.find(base::Lower1251(normal));
    if (it == lower.end()) return std::nullopt;
    return it->second;
  }

  std::unordered_set<std::string> files_;
  std::unordered_set<std::string> folders_;
  std::vector<std::pair<std::string, std::string>> links_;
  std::vector<std::pair<std::string, std::string>> odd_;
  std::unordered_map<std::string, std::string> files_lower_;
  std::unordered_map<std::string, std::string> folders_lower_;
  std::vector<std::string> all_files_;
  std::unordered_map<std::string, std::string> native_;
};

// A text file as the program reads pages: lines joined by one blank each,
// with the offset where every line starts.
struct Text {
  std::string text;
  std::vector<std::size_t> line_starts;
  std::size_t LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(line_starts.begin(), line_starts.end(), offset) -
                                    line_starts.begin());
  }
};

// By the system's name from the walk: ten thousand pages need no look-ups
// of their names again.
Text ReadPageText(const std::string& native) {
  // Non-blocking: a FIFO put in the file's place since the listing must not
  // hold the check.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw Failure("cannot be opened");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure("is not a regular file");
  }
  std::string bytes;
  if (st.st_size > 0) bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 4096);
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      ::close(fd);
      throw Failure("cannot be read");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  // The lines joined by one blank each, as SplitLines and a join would give
  // them, in place: every line end (CR LF, LF or CR) becomes one blank.
  Text t;
  std::size_t w = 0;
  const std::size_t n = bytes.size();
  const bool unterminated = n > 0 && bytes[n - 1] != '\r' && bytes[n - 1] != '\n';
  if (n > 0) t.line_starts.push_back(0);
  // The next CR and the next LF, each found by memchr and kept until passed.
  char* const b = bytes.data();
  const auto find = [&](char c, std::size_t from) {
    const void* at = from < n ? std::memchr(b + from, c, n - from) : nullptr;
    return at == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(at) - b);
  };
  std::size_t next_cr = find('\r', 0);
  std::size_t next_lf = find('\n', 0);
  for (std::size_t i = 0; i < n;) {
    const std::size_t end = std::min(next_cr, next_lf);
    if (w != i) std::memmove(b + w, b + i, end - i);
    w += end - i;
    if (end == n) break;
    i = end + ((b[end] == '\r' && end + 1 < n && b[end + 1] == '\n') ? 2 : 1);
    b[w++] = ' ';
    if (next_cr < i) next_cr = find('\r', i);
    if (next_lf < i) next_lf = find('\n', i);
    if (i < n) t.line_starts.push_back(w);
  }
  bytes.resize(w);
  if (unterminated) bytes += ' ';
  if (t.line_starts.empty()) t.line_starts.push_back(0);
  t.text = std::move(bytes);
  return t;
}

// Message boxes that answer nothing (as a closed box), so that every
// handler goes on; the texts are kept for the finding.
class RecordingBoxes final : public platform::MessageBoxes {
 public:
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string& text) override {
    texts.push_back(text);
    return platform::Answer::Closed;
  }
  std::vector<std::string> texts;
};

struct ExitCalled {};
class NoExit final : public platform::Process {
 public:
  void Exit(int) override { throw ExitCalled{}; }
};

// Routes the lines to the main window's real handlers, noting which section
// took each line.
class RecordingHandlers final : public skin::SectionHandlers {
 public:
  explicit RecordingHandlers(skin::MainFormConfig& real) : real_(real) {}
  std::string section;  // of the last line, "" when none took it

  void BeginConfiguration() override {
    if (begun_) return;
    begun_ = true;
    real_.BeginConfiguration();
  }
  void ApplyButtonLine(const std::string& l) override {
    Take("BUTTON", [&] { real_.ApplyButtonLine(l); });
  }
  void ApplyBrowserAreaLine(const std::string& l) override {
    Take("DATACENTER_", [&] { real_.ApplyBrowserAreaLine(l); });
  }
  void ApplyHeaderLine(const std::string& l) override {
    Take("HEADER_", [&] { real_.ApplyHeaderLine(l); });
  }
  void ApplyBackgroundLine(const std::string& l) override {
    Take("BACKGROUND_", [&] { real_.ApplyBackgroundLine(l); });
  }
  void ApplySearchBoxLine(const std::string& l) override {
    Take("SEARCH_", [&] { real_.ApplySearchBoxLine(l); });
  }
  void ApplyWindowSizeLine(const std::string& l) override {
    Take("MAINFORM_", [&] { real_.ApplyWindowSizeLine(l); });
  }
  void AddTextStyleLine(const std::string& l) override {
    Take("SKIN", [&] { real_.AddTextStyleLine(l); });
  }
  void ApplyStartLine(const std::string& l) override {
    Take("START_", [&] { real_.ApplyStartLine(l); });
  }

 private:
  template <typename F>
  void Take(const char* name, F&& apply) {
    section = name;
    apply();
  }
  skin::MainFormConfig& real_;
  bool begun_ = false;
};

// Where a name of the course leads, as the program opens it.
enum class Reach { File, Folder, Missing, NotAFile, Outside };
struct Target {
  Reach reach = Reach::Missing;
  std::string found;  // for File: the name on disk, or as given where a link led there
};

// A link as the engine hands it back to the dispatch: its path and fragment
// percent-decoded, its query as written.
std::string EngineAddress(std::string_view link) {
  const std::size_t hash = link.find('#');
  const std::string_view before = link.substr(0, hash);
  const std::size_t query = before.find('?');
  std::string out = base::DecodeUrlComponent(before.substr(0, query));
  if (query != std::string_view::npos) out += before.substr(query);
  if (hash != std::string_view::npos) out += "#" + base::DecodeUrlComponent(link.substr(hash + 1));
  return out;
}

class CourseCheck {
 public:
  CourseCheck(std::string app_dir, const std::string& native_root)
      : app_dir_(std::move(app_dir)),
        search_walk_(std::async(std::launch::async,
                                [this] {
                                  PageWork work;
                                  work_ = &work;
                                  CheckSearchWalk();
                                  work_ = nullptr;
                                  return std::move(work.findings);
                                })),
        skin_(std::async(std::launch::async, [this] { return ParseSkin(); })),
        files_(native_root),
        course_(app_dir_) {
    std::error_code ec;
    course_root_ = fs::weakly_canonical(fs::path(native_root).parent_path(), ec);
  }

  void Run() {
    findings_.kind = "skin";
    ReadSkin();
    findings_.kind = "settings";
    CheckConfiguration();
    StartMediaProbes();
    findings_.kind = "learner files";
    CheckLearnerFiles();
    findings_.kind = "patterns";
    CheckPatterns();
    findings_.kind = "data";
    CheckDataEntries();
    CheckStyleSheets();
    findings_.Append(search_walk_.get());
    CheckPages();
    findings_.kind = "media";
    CheckMedia();
    findings_.kind = "reach";
    CheckReachable();
  }
  const Findings& findings() const { return findings_; }
  std::size_t pages() const { return pages_; }

 private:
  // A medium to open, and where it is named.
  struct Medium {
    std::string native;
    std::size_t line;
    std::string label;
    std::string file = "settings.cfg";
  };

  // --- skin.dll ---

  // Read beside the listing of the course: nothing before it needs the
  // listing.
  std::optional<skin::SkinArchive> ParseSkin() const {
    if (base::KindOf(app_dir_ + "skin.dll") != base::FileKind::Regular) return std::nullopt;
    platform::BmpCheck check(platform::BmpCheck::Pixels::Skip);
    return skin::ParseSkinArchive(base::ReadFile(app_dir_ + "skin.dll"), check);
  }

  void ReadSkin() {
    const std::optional<skin::SkinArchive> parsed = skin_.get();
    if (!parsed) {
      out().Error("skin.dll", 1, "missing: the program reports it and shows no pictures");
      return;
    }
    const skin::SkinArchive& archive = *parsed;
    images_ = archive.entries;
    if (archive.damaged) {
      out().Error("skin.dll", 1,
                  "damaged after " + std::to_string(archive.entries.size() - 1) + " entries (" + archive.fault +
                      "): the program reports it; the entries before the fault are kept");
    }
  }

  // The look-up of LoadSkinImage: any letter case of A..Z, the last match.
  void CheckPicture(const std::string& name, std::size_t line, bool required = true) {
    if (name.empty()) return;
    const skin::SkinImage* match = nullptr;
    for (const skin::SkinImage& image : images_) {
      if (base::LowerAscii(image.name) == base::LowerAscii(name)) match = &image;
    }
    const std::string where = line == 0 ? "skin.dll" : "settings.cfg";
    const std::size_t at = line == 0 ? 1 : line;
    const Severity severity = required ? Severity::Error : Severity::Warning;
    if (!match) {
      out().Add(severity, where, at, "picture " + Name(name) + " is not in skin.dll");
    } else if (!match->picture) {
      out().Add(severity, where, at,
                "picture " + Name(name) +
                    " in skin.dll is not shown: its name lacks \"bmp\" in lower case, or its data is not a "
                    "bitmap the program reads");
    }
  }

  // --- settings.cfg ---

  void CheckConfiguration() {
    const std::string cfg = "settings.cfg";
    if (!files_.FindFile(cfg)) {
      out().Error(cfg, 1, "missing: the program reports it and ends");
      return;
    }
    RecordingBoxes boxes;
    NoExit process;
    skin::TDovDecoded lines;
    try {
      lines = skin::ReadConfigLines(app_dir_, boxes);
    } catch (const std::exception& e) {
      out().Error(cfg, 1, std::string("cannot be read: ") + std::string(FailureOf(e).what()));
      return;
    }
    if (lines.empty()) {
      out().Error(cfg, 1, "holds no line: the program ends at start");
      return;
    }

    platform::Form form("Form1");
    skin::BuildMainFormDesign(form);
    skin::SkinState state;
    state.SkinImages = images_;
    skin::MainFormConfig config(form, state, boxes, process, app_dir_);
    RecordingHandlers handlers(config);
    bool start_line = false;
    bool ended = false;
    std::vector<TakenLine> taken;

    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t n = i + 1;
      const std::string line = skin::CutComment(lines[i]);
      if (line.empty()) continue;
      handlers.section.clear();
      boxes.texts.clear();
      const std::size_t buttons_before = state.Buttons.size();
      try {
        skin::ApplyConfiguration({lines[i]}, handlers);
      } catch (const ExitCalled&) {
      } catch (const std::exception& e) {
        ended = true;
        out().Error(cfg, n,
                    KeyOfLine(line) + ": the start-up ends at this line: " + std::string(FailureOf(e).what()));
      }
      const std::string& section = handlers.section;
      if (!section.empty()) taken.push_back({n, line, section});
      if (section != "BUTTON") {
        for (const std::string& text : boxes.texts) {
          out().Error(cfg, n,
                      KeyOfLine(line) + ": the program reports \"" + base::ToUtf8(text) + "\" and ends on OK");
        }
      }
      if (const auto words = skin::SectionKeyWords(section); !words.empty()) {
        const auto word = skin::SectionKeyWord(section, line);
        const std::string key = base::LowerAscii(line.substr(0, line.find('=')));
        if (!word) {
          std::string known;
          for (const std::string_view w : words) known += (known.empty() ? "" : ", ") + std::string(w);
          out().Warning(cfg, n,
                        KeyOfLine(line) + ": no handler of " + section + " takes this key (it knows " + known +
                            "): the program ignores the line");
        } else if (!base::Contains(key, *word)) {
          // The key text runs on into the value, where an earlier word of
          // the section can stand.
          out().Warning(cfg, n,
                        KeyOfLine(line) + ": the value holds " + Name(std::string(*word)) + ", a key of " +
                            section +
                            " that the program finds first, since it seeks the key in the value too: it takes the "
                            "line as " +
                            section + std::string(*word) + "; rename the value");
        }
      }
      if (section.empty()) {
        if (!line.starts_with("URL_")) {
          out().Warning(cfg, n,
                        "belongs to no section (no known prefix at its very start, in upper case): the "
                        "program ignores it");
        }
      } else if (section == "HEADER_") {
        if (auto name = skin::HeaderPictureName(line)) CheckPicture(*name, n);
      } else if (section == "BACKGROUND_") {
        if (auto name = skin::BackgroundPictureName(line)) CheckPicture(*name, n);
      } else if (section == "BUTTON") {
        CheckButton(taken.back(), state.Buttons.size() > buttons_before ? state.Buttons.size() : 0, boxes.texts);
      } else if (section == "SKIN") {
        CheckTextStyle(line, n);
      } else if (section == "START_") {
        start_line = true;
        start_line_ = n;
      }
    }

    const std::size_t count = state.Buttons.size();
    if (start_line && state.StartButton != 0xFFFF && state.StartButton >= count) {
      out().Warning(cfg, start_line_,
                    "START_ names button " + std::to_string(state.StartButton + 1) + " of " +
                        std::to_string(count) + ": no page is shown at start");
    } else if (!start_line && count == 0) {
      out().Warning(cfg, 1, "no button: no page is shown at start");
    }
    CheckPicture("startup.bmp", 0, false);
    CheckPicture("settings.bmp", 0, false);
    // The program lays out a window whose start-up went through.
    if (!ended) CheckLayout(form, state, config, taken, out());
  }

  void CheckButton(const TakenLine& taken, std::size_t number, const std::vector<std::string>& boxes) {
    const std::string& line = taken.text;
    const std::size_t n = taken.number;
    const skin::ParsedButton parsed = skin::ParseButtonLine(line, app_dir_, images_);
    for (const std::string& name : parsed.picture_names) CheckPicture(name, n);
    CheckButtonFields(taken, number, parsed, boxes, out());
    if (!parsed.faults.empty()) return;
    const std::string label = "button " + std::to_string(number);
    const skin::TMBut& b = parsed.button;
    switch (b.action) {
      case 4:  // copyright
        CheckShownPage("copyright.html", "settings.cfg", n, label);
        break;
      case 7:  // help
        CheckShownPage("help.html", "settings.cfg", n, label);
        break;
      case 11:  // html
        CheckShownPage(b.parameter, "settings.cfg", n, label);
        break;
      case 12:  // avi
        CheckMedium(b.parameter, n, label);
        break;
      case 14:  // soft
        CheckProgram(b.parameter, n, label);
        break;
      default:
        break;
    }
  }

  void CheckMedium(const std::string& name, std::size_t n, const std::string& label) {
    const std::string shown = Name("data\\" + name);
    const Reach reach = Locate("data/" + name).reach;
    if (reach == Reach::Outside) {
      out().Error("settings.cfg", n,
                  label + ": medium " + shown + " leads outside the course folder: the program does not play it");
    } else if (reach != Reach::File) {
      out().Error("settings.cfg", n, label + ": medium " + shown + " not found");
    } else {
      media_.push_back({NativeOf(Locate("data/" + name).found), n, label + ": medium " + shown});
    }
  }

  struct MediaProbes {
    std::string fault;  // why nothing was probed, or ""
    std::vector<MediaProbe> probes;
  };

  // Each medium a button plays, opened as the player's library opens it. The
  // library's start-up and the probes take as long as reading the pages:
  // they run beside them.
  void StartMediaProbes() {
    if (media_.empty()) return;
    std::vector<std::string> natives;
    for (const Medium& m : media_) natives.push_back(m.native);
    media_probes_ = std::async(std::launch::async, [natives = std::move(natives)] {
      MediaProbes result;
      MediaProber prober;
      if (!prober.ready()) {
        result.fault = prober.fault();
        return result;
      }
      for (const std::string& native : natives) result.probes.push_back(prober.Probe(native));
      return result;
    });
  }

  // A sound or film a page embeds, opened as the buttons' media are. (The
  // web view decodes with its own library; what GStreamer cannot open is
  // taken as lost all the same.)
  void NoteMedium(const std::string& file, std::size_t line, const std::string& shown, const std::string& name) {
    static constexpr std::string_view kMedia[] = {".avi", ".mpg",  ".mpeg", ".wmv",  ".asf",
                                                  ".wav", ".mp3",  ".mp4",  ".ogg",  ".ogv",
                                                  ".oga", ".webm", ".mkv",  ".flac", ".mov"};
    const std::string lower = base::LowerAscii(name);
    const std::size_t dot = lower.rfind('.');
    if (dot == std::string::npos) return;
    const std::string_view extension = std::string_view(lower).substr(dot);
    if (std::find(std::begin(kMedia), std::end(kMedia), extension) == std::end(kMedia)) return;
    const Target target = Locate("data/" + name);
    if (target.reach != Reach::File) return;  // told as a link
    Medium m{NativeOf(target.found), line, "medium " + Name(shown), file};
    if (work_ != nullptr) {
      work_->media.push_back(std::move(m));
    } else {
      page_media_.push_back(std::move(m));
    }
  }

  void CheckMedia() {
    std::string fault;
    if (media_probes_.valid()) {
      const MediaProbes result = media_probes_.get();
      fault = result.fault;
      if (!fault.empty()) {
        out().Warning("settings.cfg", media_.front().line,
                      "media not checked: " + fault + "; the program plays them through the same library");
      } else {
        for (std::size_t i = 0; i < media_.size(); ++i) {
          ReportMedium(media_[i], result.probes[i], "the program shows an empty panel in place of the page");
        }
      }
    }
    if (page_media_.empty() || !fault.empty()) return;
    MediaProber prober;
    if (!prober.ready()) {
      out().Warning(page_media_.front().file, page_media_.front().line,
                    "media not checked: " + prober.fault() + "; the program plays them through the same library");
      return;
    }
    std::unordered_map<std::string, MediaProbe> probed;
    for (const Medium& m : page_media_) {
      auto it = probed.find(m.native);
      if (it == probed.end()) it = probed.emplace(m.native, prober.Probe(m.native)).first;
      ReportMedium(m, it->second, "the page shows nothing in its place");
    }
  }

  void ReportMedium(const Medium& m, const MediaProbe& probe, const std::string& then) {
    switch (probe.verdict) {
      case MediaProbe::Verdict::Plays:
        break;
      case MediaProbe::Verdict::NoLength:
        out().Warning(m.file, m.line, m.label + " lasts no time: at most one picture of it shows");
        break;
      case MediaProbe::Verdict::NoDecoder:
        out().Error(m.file, m.line, m.label + ": " + probe.detail + ": " + then);
        break;
    }
  }

  // --- the learner's files ---

  void CheckLearnerFiles() {
    CheckSaveCfg();
    CheckFavDat();
    if (const base::FileKind kind = base::KindOf(app_dir_ + "started.dat"); kind == base::FileKind::Regular) {
      out().Warning("started.dat", 1,
                    "left by a run of the program: it is emptied at every start and does no harm; ship the "
                    "course without it");
    } else if (kind != base::FileKind::Missing) {
      out().Error("started.dat", 1, "is not a file: the program cannot create its marker and ends at once");
    }
  }

  void CheckSaveCfg() {
    const std::string file = "save.cfg";
    const std::string path = app_dir_ + file;
    if (!base::FileExists(path)) {
      out().Error(file, 1,
                  "missing: at every start the program reports \"Файл ...save.cfg не найден. Переустановте "
                  "программу\" and uses text size and style 0");
      return;
    }
    std::vector<std::string> lines;
    try {
      lines = base::ReadLines(path);
    } catch (const std::exception& e) {
      out().Error(file, 1,
                  "cannot be read (" + std::string(FailureOf(e).what()) +
                      "): at every start the program reports the error and the learner's choices are not read");
      return;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string line = i < lines.size() ? lines[i] : std::string();
      try {
        base::StrToInt(line);
      } catch (const base::Error& e) {
        out().Error(file, std::min(i + 1, lines.size() + 1),
                    std::string(i == 0 ? "line 1 (text size)" : "line 2 (text style)") + " is " +
                        (i < lines.size() ? "not a whole number: " + Name(line) : std::string("missing")) +
                        ": at every start the program reports \"" + base::ToUtf8(e.what()) + "\" and keeps " +
                        (i == 0 ? "text size 0" : "text style 0"));
        return;
      }
    }
  }

  void CheckFavDat() {
    const std::string file = "fav.dat";
    const std::string path = app_dir_ + file;
    const base::FileKind kind = base::KindOf(path);
    if (kind == base::FileKind::Missing) return;
    favourites::TFavFile store;
    try {
      favourites::LoadFavorites(app_dir_, store);
    } catch (const base::Error& e) {
      out().Error(file, 1,
                  (kind == base::FileKind::Regular ? "is " + std::to_string(base::RegularFileSize(path)) +
                                                         " bytes, not " + std::to_string(favourites::kFavFileSize)
                                                   : std::string("is not a file")) +
                      ": at every start the program reports \"" + WithoutCourse(e.what()) +
                      "\" and starts an empty list, keeping these bytes as fav.dat.bad at the first change");
      return;
    }
    if (const std::uint64_t size = base::RegularFileSize(path); size > favourites::kFavFileSize) {
      out().Warning(file, 1,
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
        out().Warning(file, 1, record + " is past the 100 favourites: the next deletion clears it");
      } else if (free_before) {
        out().Warning(file, 1, record + " follows a free record: the next deletion moves it up");
      }
      const Target target = Locate("data/" + page);
      if (target.reach == Reach::File) {
        roots_.push_back(target.found);
      } else {
        out().Warning(file, 1, record + ": no such file in data: the favourites page leaves it out");
      }
    }
  }

  // A message of the program naming a file by its full path, as the course
  // names it.
  std::string WithoutCourse(const std::string& text) const {
    return base::ToUtf8(base::ReplaceAll(text, base::DisplayPath(app_dir_), ""));
  }

  // --- what the learner can reach ---

  // From the buttons and the favourites along links, includes and templates;
  // a page none of them leads to is found by the search only.
  void CheckReachable() {
    // Pages by their number in checked_pages_; other files (includes,
    // templates, pattern files) by name.
    std::vector<char> page_seen(checked_pages_.size(), 0);
    std::vector<std::uint32_t> next_pages;
    std::unordered_set<std::string> seen;
    std::deque<std::string> next;
    const auto visit = [&](const std::string& name) {
      if (const auto it = page_index_.find(name); it != page_index_.end()) {
        if (!page_seen[it->second]) {
          page_seen[it->second] = 1;
          next_pages.push_back(it->second);
        }
      } else if (seen.insert(name).second) {
        next.push_back(name);
      }
    };
    const auto follow_link = [&](const std::string& name) {
      const std::string* link = files_.LinkNative(name);
      if (link == nullptr) return;
      // A link inside the course: the page it shows is reached too.
      std::error_code ec;
      const fs::path target = fs::weakly_canonical(*link, ec);
      if (ec) return;
      const std::string relative = target.lexically_relative(course_root_).generic_string();
      if (auto converted = base::FromUtf8(relative)) visit(*converted);
    };
    for (const std::string& root : roots_) visit(root);
    while (!next_pages.empty() || !next.empty()) {
      if (!next_pages.empty()) {
        const std::uint32_t page = next_pages.back();
        next_pages.pop_back();
        if (!files_.links().empty()) follow_link(checked_pages_[page]);
        for (const std::uint32_t to : page_leads_[page].pages) {
          if (!page_seen[to]) {
            page_seen[to] = 1;
            next_pages.push_back(to);
          }
        }
        for (const std::string& to : page_leads_[page].others) visit(to);
        continue;
      }
      const std::string name = std::move(next.front());
      next.pop_front();
      follow_link(name);
      const auto it = edges_.find(name);
      if (it == edges_.end()) continue;
      for (const std::string& to : it->second) visit(to);
    }
    // Past the first few, one line tells how many more there are.
    constexpr std::size_t kShown = 10;
    std::vector<const std::string*> unreached;
    for (std::size_t i = 0; i < checked_pages_.size(); ++i) {
      if (!page_seen[i]) unreached.push_back(&checked_pages_[i]);
    }
    for (std::size_t i = 0; i < unreached.size() && i <= kShown; ++i) {
      if (i == kShown) {
        out().Warning(
            *unreached[i], 1,
            "nothing leads to this page nor to the " + std::to_string(unreached.size() - kShown - 1) +
                " after it that the check does not list: the learner finds them through the search only");
        break;
      }
      out().Warning(*unreached[i], 1,
                    "no button, link, include or template leads to this page: the learner finds it "
                    "through the search only");
    }
  }

  // Where the page being read leads: its links, includes and templates.
  void Lead(const std::string& to) {
    if (work_ != nullptr) {
      if (const auto it = page_index_.find(to); it != page_index_.end()) {
        work_->leads.pages.push_back(it->second);
      } else {
        work_->leads.others.push_back(to);
      }
    } else {
      edges_[from_].push_back(to);
    }
  }

  // What a worker finds on one page, merged in page order afterwards.
  struct Leads {
    std::vector<std::uint32_t> pages;  // by number
    std::vector<std::string> others;
  };
  struct PageWork {
    Findings findings;
    Leads leads;
    std::vector<Medium> media;
    std::vector<std::string> includes;  // in order, each time named
    std::vector<std::string> templates;
  };
  // The page a worker thread checks now; null on the main thread.
  static inline thread_local PageWork* work_ = nullptr;
  Findings& out() { return work_ != nullptr ? work_->findings : findings_; }

  // The links of a template or pattern file, followed but not reported:
  // their faults are the pages' own.
  void FollowFile(const std::string& found) {
    if (!followed_.insert(found).second) return;
    Text t;
    try {
      t = ReadPageText(NativeOf(found));
    } catch (const std::exception&) {
      return;
    }
    const std::string saved = from_;
    from_ = found;
    out().muted = true;
    CheckLinks(found, t, 0, base::LowerAscii(t.text));
    out().muted = false;
    from_ = saved;
  }

  // --- encodings ---

  // The program reads every page as Windows-1251; a page saved as UTF-8, or
  // one naming another encoding, shows other letters than its author wrote.
  void CheckEncoding(const std::string& file, const Text& t, const std::string& lower) {
    const std::string& text = t.text;
    if (text.starts_with("\xEF\xBB\xBF")) {
      out().Warning(file, 1,
                    "begins with a UTF-8 byte order mark: the program reads Windows-1251 and shows it as "
                    "'" +
                        base::ToUtf8("\xEF\xBB\xBF") + "' at the top of the page");
    } else if (const std::size_t first = FirstUtf8Cyrillic(text); first != std::string::npos) {
      std::size_t end = first;
      while (end + 1 < text.size() && end - first < 24 && (static_cast<unsigned char>(text[end]) & 0xFE) == 0xD0 &&
             (static_cast<unsigned char>(text[end + 1]) & 0xC0) == 0x80) {
        end += 2;
      }
      const std::string word = text.substr(first, end - first);
      out().Warning(file, t.LineOf(first),
                    "is written in UTF-8: the program reads Windows-1251 and shows '" + word + "' as " +
                        Name(word) + "; save it as Windows-1251");
    }
    for (std::size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 5)) {
      const std::size_t close = lower.find('>', at);
      const std::size_t charset = lower.find("charset", at);
      if (charset == std::string::npos || charset > close) continue;
      std::size_t v = charset + 7;
      while (v < lower.size() && (lower[v] == ' ' || lower[v] == '=' || lower[v] == '"' || lower[v] == '\'')) ++v;
      std::size_t e = v;
      while (e < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[e])) || lower[e] == '-' ||
                                  lower[e] == '_' || lower[e] == ':' || lower[e] == '.')) {
        ++e;
      }
      const std::string name = lower.substr(v, e - v);
      if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251" || name.empty()) continue;
      out().Warning(file, t.LineOf(at),
                    "names the encoding " + Name(name) +
                        ": the web view reads the page as that, not as Windows-1251, and shows its Russian "
                        "letters as '\xEF\xBF\xBD' or other signs");
    }
  }

  // Where a text that is valid UTF-8 throughout holds its first Cyrillic
  // letter; npos for any other text.
  static std::size_t FirstUtf8Cyrillic(const std::string& text) {
    std::size_t first = std::string::npos;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
      const unsigned char c = b[i];
      if (c < 0x80) {
        ++i;
        continue;
      }
      std::size_t len = 0;
      if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
      } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
      } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
      } else {
        return std::string::npos;
      }
      if (i + len > n) return std::string::npos;
      for (std::size_t k = 1; k < len; ++k) {
        if ((b[i + k] & 0xC0) != 0x80) return std::string::npos;
      }
      if (first == std::string::npos && (c == 0xD0 || c == 0xD1)) first = i;
      i += len;
    }
    return first;
  }

  // The program of a command line, found as the program finds it: a file of
  // the course only, never one of the system's.
  void CheckProgram(const std::string& command_line, std::size_t n, const std::string& label) {
    const base::ProgramStart start = base::CommandLineStart(command_line);
    const std::string program = Name(start.program);
    const std::string not_started = ": the program does not start it and says so";
    using Fault = base::CourseProgram::Fault;
    switch (base::ResolveCourseProgram(app_dir_, start).fault) {
      case Fault::None:
        return;
      case Fault::NoProgram:
        out().Error("settings.cfg", n, label + ": no program given");
        return;
      case Fault::Absolute:
        out().Error("settings.cfg", n,
                    label + ": program " + program +
                        " is named by an absolute path; only the course's own "
                        "programs are started" +
                        not_started);
        return;
      case Fault::OutsideCourse:
        out().Error("settings.cfg", n,
                    label + ": program " + program + " leads outside the course folder" + not_started);
        return;
      case Fault::Missing:
        out().Error("settings.cfg", n, label + ": program " + program + " not found in the course" + not_started);
        return;
    }
  }

  void CheckTextStyle(const std::string& line, std::size_t n) {
    std::vector<skin::TDovSkin> styles;
    skin::AddTextStyleLine(line, styles);
    const skin::TDovSkin& style = styles.back();
    for (const std::string* sheet : {&style.normal_css, &style.large_css}) {
      if (!sheet->empty()) text_style_sheets_.insert(base::Lower1251("data/" + *sheet));
      const char* which = sheet == &style.normal_css ? "normal" : "large";
      if (sheet->empty()) {
        out().Error("settings.cfg", n,
                    std::string("text style ") + Name(style.name) + ": no " + which + " style sheet");
      } else if (!files_.FindFile("data/" + *sheet)) {
        out().Error("settings.cfg", n,
                    std::string("text style ") + Name(style.name) + ": " + which + " style sheet " +
                        Name("data\\" + *sheet) + " not found");
      }
    }
  }

  // --- pattern files ---

  void CheckPatterns() {
    struct File {
      const char* name;
      const std::vector<std::string>& keys;
    };
    for (const File& file : {File{"data/patterns/favorities.tpl", pages::FavouritesPatternKeys()},
                             File{"data/patterns/search.tpl", pages::SearchPatternKeys()}}) {
      const auto found = files_.FindFile(file.name);
      if (!found) {
        out().Error(file.name, 1, "missing: the program reports it as damaged and ends");
        continue;
      }
      // The favourites and results pages are built from it.
      roots_.push_back(*found);
      FollowFile(*found);
      std::set<std::string> seen;
      for (const std::string& raw : base::ReadLines(app_dir_ + *found)) {
        const std::string line = base::LowerAscii(raw);
        // The first key in the test order takes the line, as in the reader.
        for (const std::string& key : file.keys) {
          if (base::Contains(line, key)) {
            seen.insert(key);
            break;
          }
        }
      }
      for (const std::string& key : file.keys) {
        if (seen.count(key) == 0) {
          out().Warning(*found, 1, "no line sets " + Name(key) + ": that piece stays empty");
        }
      }
    }
  }

  // --- where names lead ---

  // A name relative to the course folder ("\" or "/"), resolved as the
  // program opens it: ".." applied, letter case matched, links followed.
  Target Locate(std::string_view relative) const {
    const auto normal = Normalise(relative);
    if (!normal) return {Reach::Outside, {}};
    return LocateNormal(*normal);
  }

  Target LocateNormal(const std::string& normal) const {
    const auto inside = [this](const std::string& found) {
      const std::string* link = files_.LinkNative(found);
      return link == nullptr || course_.HoldsNative(*link);
    };
    if (const auto file = files_.FindNormalFile(normal)) {
      return inside(*file) ? Target{Reach::File, *file} : Target{Reach::Outside, {}};
    }
    if (const auto folder = files_.FindNormalFolder(normal)) {
      return inside(*folder) ? Target{Reach::Folder, *folder} : Target{Reach::Outside, {}};
    }
    // Not listed: below a linked folder, or neither file nor folder.
    const std::string path = app_dir_ + normal;
    const base::FileKind kind = base::KindOf(path);
    if (kind == base::FileKind::Missing) return {Reach::Missing, {}};
    if (!course_.Holds(path)) return {Reach::Outside, {}};
    if (kind == base::FileKind::Regular) return {Reach::File, normal};
    return {kind == base::FileKind::Directory ? Reach::Folder : Reach::NotAFile, {}};
  }

  // A page name as ShowPage hands it to the preparation: absolute, or
  // relative to data\.
  Target LocatePage(const std::string& name) const {
    if (!base::IsAbsolute(name)) return Locate("data/" + name);
    if (base::FileExists(name) && course_.Holds(name)) return {Reach::File, name};
    return {Reach::Outside, {}};
  }

  std::string NativeOf(const std::string& found) const {
    const std::string* native = files_.Native(found);
    return native != nullptr ? *native : base::NativePath(app_dir_ + found);
  }

  // --- entries of data that the program passes over ---

  static bool InData(const std::string& name) { return base::Lower1251(name).starts_with("data/"); }

  void CheckDataEntries() {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& [name, what] : files_.odd()) {
      if (InData(name)) {
        found.emplace_back(name, "is " + what +
                                     ", not a file: the search passes over it and the program finds no "
                                     "page there");
      }
    }
    for (const auto& [name, native] : files_.links()) {
      if (InData(name) && !course_.HoldsNative(native)) {
        found.emplace_back(name,
                           "is a symbolic link out of the course folder: the search passes over it and the "
                           "program takes it for a missing file");
      }
    }
    std::sort(found.begin(), found.end());
    for (const auto& [name, text] : found) out().Error(name, 1, text);
  }

  // What the search meets on its walk: entries named like pages that fail
  // as pages, and the pages past the most it reads.
  void CheckSearchWalk() {
    out().kind = "search";
    std::size_t count = 0;
    std::string first_passed;
    const auto take = [&](search::PageFile&& page) {
      const std::string name = "data/" + base::ReplaceAll(page.page_path, "\\", "/");
      if (count++ >= search::kMaxIndexEntries) {
        if (first_passed.empty()) first_passed = name;
        return;
      }
      std::error_code ec;
      const fs::file_status status = fs::status(page.native_path, ec);
      if (fs::is_directory(status)) {
        out().Error(name, 1, "is a folder named like a page: every search fails on it with a read error");
      } else if (status.type() == fs::file_type::not_found) {
        out().Error(name, 1,
                    "is a symbolic link to nothing, named like a page: every search fails on it with a read "
                    "error");
      }
    };
    search::WalkPages(app_dir_, take, std::numeric_limits<std::size_t>::max());
    if (count > search::kMaxIndexEntries) {
      const std::size_t more = count - search::kMaxIndexEntries - 1;
      out().Warning(first_passed, 1,
                    "the search reads the first " + std::to_string(search::kMaxIndexEntries) +
                        " pages of its walk only: it passes over this one" +
                        (more == 0 ? std::string() : " and the " + std::to_string(more) + " after it"));
    }
  }

  // --- pages ---

  static bool IsPage(const std::string& relative) {
    const std::string lower = base::Lower1251(relative);
    if (!lower.starts_with("data/") || lower.starts_with("data/patterns/") || Generated(lower)) return false;
    return lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".edf");
  }

  // The pages are read and checked by a few workers; what each finds is
  // merged in name order, and the include files and templates they name are
  // then checked once each, as a single pass would.
  void CheckPages() {
    std::vector<std::string> pages;
    for (const std::string& file : files_.files()) {
      if (!IsPage(file)) continue;
      // A link out of the course is told above, and not read.
      if (const std::string* link = files_.LinkNative(file); link != nullptr && !course_.HoldsNative(*link)) {
        continue;
      }
      pages.push_back(file);
    }
    pages_ = pages.size();
    checked_pages_ = pages;
    for (std::uint32_t i = 0; i < checked_pages_.size(); ++i) page_index_.emplace(checked_pages_[i], i);
    page_leads_.resize(pages.size());
    std::vector<PageWork> works(pages.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures;
    const auto run = [&](std::exception_ptr& failure) {
      try {
        for (std::size_t i; (i = next++) < pages.size();) {
          work_ = &works[i];
          CheckPage(pages[i]);
        }
      } catch (...) {
        failure = std::current_exception();
        next = pages.size();
      }
      work_ = nullptr;
    };
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), 16), 1, pages.size() / 64 + 1);
    failures.resize(threads);
    std::vector<std::thread> pool;
    for (std::size_t k = 1; k < threads; ++k) pool.emplace_back(run, std::ref(failures[k]));
    run(failures[0]);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    std::size_t untitled = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      PageWork& w = works[i];
      AppendPageFindings(w.findings, untitled);
      std::vector<std::string> includes;
      for (const std::string& include : w.includes) {
        if (includes_done_.insert(include).second) includes.push_back(include);
      }
      page_leads_[i] = std::move(w.leads);
      for (Medium& m : w.media) page_media_.push_back(std::move(m));
      CheckIncludeFiles(includes);
      for (const std::string& name : w.templates) FollowFile(name);
      w = PageWork{};
    }
    if (untitled > kTitlesShown) {
      findings_.kind = "title";
      findings_.Append(Finding{first_untitled_hidden_, 1, Severity::Warning,
                               "this page and the " + std::to_string(untitled - kTitlesShown - 1) +
                                   " after it that the check does not list have their title missing or read "
                                   "differently, as the pages above",
                               "title"});
    }
  }

  // A manual made into a course may have no title on any page: past the
  // first few, one line tells how many more there are.
  static constexpr std::size_t kTitlesShown = 10;
  void AppendPageFindings(const Findings& page, std::size_t& untitled) {
    for (const Finding& f : page.all()) {
      if (f.kind == "title" && untitled++ >= kTitlesShown) {
        if (untitled == kTitlesShown + 1) first_untitled_hidden_ = f.file;
        continue;
      }
      findings_.Append(f);
    }
  }

  void CheckPage(const std::string& file) {
    Text t;
    try {
      t = ReadPageText(NativeOf(file));
    } catch (const std::exception& e) {
      out().Error(file, 1, std::string("cannot be read: ") + std::string(FailureOf(e).what()));
      return;
    }
    const std::string lower = base::LowerAscii(t.text);
    out().kind = "encoding";
    CheckEncoding(file, t, lower);
    const pages::PageHeader header = pages::ReadPageHeader(t.text);
    out().kind = "search";
    const bool searched = CheckSearched(file);
    out().kind = "header";
    if (header.present) CheckHeaderKeys(file, t, header);
    out().kind = "title";
    CheckTitle(file, t, lower, searched);
    out().kind = "header";
    std::size_t body_from = 0;
    if (header.present) {
      const std::size_t line = t.LineOf(header.open);
      for (const std::string* name : {&header.top, &header.bottom}) {
        if (name->empty()) continue;
        const Target target = Locate("data/patterns/" + *name);
        const Reach reach = target.reach;
        if (reach == Reach::File) {
          Lead(target.found);
          work_->templates.push_back(target.found);
          continue;
        }
        out().Error(file, line,
                    "template " + Name("data\\patterns\\" + *name) +
                        (reach == Reach::Outside ? " leads outside the course folder" : " not found") +
                        ": the program reports \"Файл шаблона не найден\" and shows no page");
      }
      if (header.open == 0) body_from = header.close + 2;
      out().kind = "include";
      CheckIncludes(file, t, body_from);
    }
    out().kind = "preparation";
    CheckJoinedLines(file, t, lower, body_from);
    out().kind = "link";
    CheckLinks(file, t, body_from, lower);
  }

  // --- what the search and the favourites make of a page ---

  // Whether the search can find the page at all; a page it passes over is
  // told.
  bool CheckSearched(const std::string& file) {
    const std::string page_path = base::ReplaceAll(file.substr(5), "/", "\\");
    const std::size_t slash = file.rfind('/');
    const std::string leaf = file.substr(slash + 1);
    if (!search::IsPageName(leaf)) {
      const std::size_t dot = leaf.find('.');
      const std::string extension = dot == std::string::npos ? leaf.substr(0, 9) : leaf.substr(dot + 1, 9);
      out().Warning(
          file, 1,
          "the search never finds this page: its extension, the text after the first \".\" of its name (" +
              Name(extension) + "), is not exactly htm, html or edf in lower case");
      return false;
    }
    if (const auto word = search::ExclusionOf(page_path)) {
      out().Note(file, 1,
                 "the search never shows this page: its path holds " + Name(*word) +
                     ", one of the words that keep a page out of the results");
      return false;
    }
    return true;
  }

  // The header's entries, each a key, "=" and a value up to ";": a key
  // preparation does not know is read by no part of the program.
  void CheckHeaderKeys(const std::string& file, const Text& t, const pages::PageHeader& header) {
    static constexpr std::string_view kKeys[] = {"template_top", "template_bot", "title", "keywords"};
    const std::string_view h = std::string_view(t.text).substr(header.open + 2, header.close - header.open - 2);
    // An include block standing first is taken for the header; further
    // down, the header is expanded as a block like any include.
    if (h.find('(') != std::string_view::npos && h.find('=') == std::string_view::npos) {
      if (header.open == 0) {
        out().Warning(file, 1,
                      "begins with an include block: the program takes the first <? ?> block for the page header, "
                      "so it leaves this include out; put a header (<? template_top=; template_bot=; ?>) before "
                      "it");
      }
      return;
    }
    std::size_t from = 0;
    for (std::size_t entry = 1; from < h.size(); ++entry) {
      std::size_t end = h.find(';', from);
      if (end == std::string_view::npos) end = h.size();
      const std::string_view piece = h.substr(from, end - from);
      const std::size_t at = header.open + 2 + from;
      from = end + 1;
      const std::size_t equals = piece.find('=');
      std::string key = base::LowerAscii(base::Trim(std::string(piece.substr(0, equals))));
      if (key.empty() && equals == std::string_view::npos) continue;
      const std::size_t line = t.LineOf(at + (piece.size() - base::TrimLeft(std::string(piece)).size()));
      if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
        out().Warning(file, line,
                      "page header key " + Name(key) +
                          " is none that the program reads (template_top, template_bot, title, keywords): the "
                          "entry is ignored");
      } else if ((key == "template_top" && entry != 1) || (key == "template_bot" && entry != 2)) {
        out().Warning(file, line,
                      "page header key " + Name(key) + " is entry " + std::to_string(entry) +
                          ": it counts only as " + (key == "template_top" ? "the first" : "the second") +
                          " entry, so the program shows the page without that template");
      }
    }
  }

  // The title as the search reads it (the last header block with one) and
  // as the favourites read it (the first line holding "title").
  void CheckTitle(const std::string& file, const Text& t, const std::string& lower, bool searched) {
    const std::string search_title = search::PageTitle(t.text);
    std::string favourite_title;
    std::size_t favourite_line = 1;
    if (const std::size_t at = lower.find("title"); at != std::string::npos) {
      favourite_line = t.LineOf(at);
      const std::size_t begin = t.line_starts[favourite_line - 1];
      const std::size_t end =
          favourite_line < t.line_starts.size() ? t.line_starts[favourite_line] - 1 : t.text.size() - 1;
      favourite_title = favourites::TitleOfLine(std::string_view(t.text).substr(begin, end - begin));
    }
    const std::string favourites = "the favourites list it as \"Без названия\"";
    const std::string own_line =
        "put the title entry on a line of its own, with no line before it holding \"title\"";
    if (favourite_title.empty() && (!searched || search_title.empty())) {
      out().Warning(
          file, 1,
          "has no title (a header entry title=...; on a line of its own): " +
              (searched ? "the search results show it as an empty link that cannot be clicked, and " + favourites
                        : favourites));
    } else if (favourite_title.empty()) {
      out().Warning(file, favourite_line,
                    "the favourites read no title from this line and list the page as "
                    "\"Без названия\"; " +
                        own_line);
    } else if (searched && search_title.empty()) {
      out().Warning(
          file, 1,
          "the search reads no title from its header: the results show it as an empty link that cannot be "
          "clicked");
    } else if (searched && favourite_title != search_title) {
      out().Warning(file, favourite_line,
                    "the favourites take its title from this line as " + Name(favourite_title) +
                        ", the search results as " + Name(search_title) + "; " + own_line);
    }
  }

  // Preparation joins a page's lines with one blank each: a listing in
  // <pre> or <textarea> comes out as one line, and a "//" comment in an
  // inline script runs on to its end.
  // One pass over the tags: also the page's own <style> blocks.
  void CheckJoinedLines(const std::string& file, const Text& t, const std::string& lower, std::size_t from) {
    const auto tag_at = [&](std::size_t at, std::string_view name) {
      if (at + 1 >= lower.size() || lower[at + 1] != name.front() ||
          lower.compare(at + 1, name.size(), name) != 0) {
        return false;
      }
      const std::size_t after = at + 1 + name.size();
      const char next = after < lower.size() ? lower[after] : '\0';
      return next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n';
    };
    const auto last_line = [&](std::size_t end) {
      return t.LineOf(end == std::string::npos ? lower.size() - 1 : end);
    };
    for (std::size_t at = lower.find('<', from); at != std::string::npos; at = lower.find('<', at + 1)) {
      if (tag_at(at, "pre") || tag_at(at, "textarea")) {
        const std::string tag = lower[at + 1] == 'p' ? "pre" : "textarea";
        const std::size_t end = lower.find("</" + tag + ">", at);
        if (const std::size_t first = t.LineOf(at), last = last_line(end); last != first) {
          out().Warning(
              file, first,
              "<" + tag + "> runs over " + std::to_string(last - first + 1) +
                  " lines: the program joins a page's lines with blanks, so it shows as one line; end its "
                  "lines with &#10;");
        }
        if (end == std::string::npos) break;
        at = end;
      } else if (tag_at(at, "script")) {
        const std::size_t body = lower.find('>', at);
        if (body == std::string::npos) break;
        const std::size_t end = lower.find("</script", body);
        const std::size_t stop = end == std::string::npos ? lower.size() : end;
        for (std::size_t c = lower.find("//", body); c != std::string::npos && c < stop;
             c = lower.find("//", c + 2)) {
          // "http://" in a string is no comment.
          if (c > 0 && lower[c - 1] == ':') continue;
          if (t.LineOf(c) == last_line(end)) break;
          out().Warning(file, t.LineOf(c),
                        "inline script has a \"//\" comment: the program joins a page's lines with blanks, so the "
                        "comment runs on to </script> and the script after it is lost; write it as /* ... */");
          break;
        }
        if (end == std::string::npos) break;
        at = end;
      } else if (tag_at(at, "style")) {
        // The page is shown as data\tmp.html, so its links count from the
        // folder data too; preparation leaves them as written.
        const std::size_t end = lower.find("</style", at);
        const std::string kind = out().kind;
        out().kind = "style sheet";
        CheckUrls(file, t, lower, at, end == std::string::npos ? lower.size() : end, "data");
        out().kind = kind;
        if (end == std::string::npos) break;
        at = end;
      }
    }
  }

  // --- style sheets ---

  // data\style.css is the sheet the pages link; the links inside every sheet
  // are followed as the web view follows them: from the sheet's own folder,
  // or from data\ for a text style's sheet, which is copied there.
  void CheckStyleSheets() {
    findings_.kind = "style sheet";
    if (!files_.FindFile("data/style.css")) {
      out().Error(
          "data/style.css", 1,
          "missing: pages that link it show unstyled until the learner picks a text style in the settings; "
          "ship a copy of the first text style's normal sheet");
    }
    for (const std::string& file : files_.files()) {
      if (file.size() < 9 || base::LowerAscii(file.substr(file.size() - 4)) != ".css") continue;
      const std::string lower_name = base::Lower1251(file);
      if (!lower_name.starts_with("data/")) continue;
      Text t;
      try {
        t = ReadPageText(NativeOf(file));
      } catch (const std::exception& e) {
        out().Error(file, 1, std::string("cannot be read: ") + std::string(FailureOf(e).what()));
        continue;
      }
      const bool copied = text_style_sheets_.count(lower_name) != 0 || lower_name == "data/style.css";
      const std::string folder = copied ? "data" : file.substr(0, file.rfind('/'));
      CheckUrls(file, t, base::LowerAscii(t.text), 0, t.text.size(), folder);
    }
  }

  // The url() links between from and to, each counted from folder.
  void CheckUrls(const std::string& file, const Text& t, const std::string& lower, std::size_t from,
                 std::size_t to, const std::string& folder) {
    for (std::size_t at = lower.find("url(", from); at != std::string::npos && at < to;
         at = lower.find("url(", at + 4)) {
      const std::size_t end = lower.find(')', at);
      if (end == std::string::npos || end > to) break;
      std::string value = base::Trim(t.text.substr(at + 4, end - at - 4));
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = base::Trim(value.substr(1, value.size() - 2));
      }
      CheckSheetLink(file, t.LineOf(at), folder, value);
    }
  }

  void CheckSheetLink(const std::string& file, std::size_t line, const std::string& folder,
                      const std::string& value) {
    const std::string lv = base::LowerAscii(value);
    if (lv.empty() || lv.starts_with("data:") || lv.starts_with('#')) return;
    const std::string link = "url " + Name(value);
    if (lv.find(':') != std::string::npos || lv.starts_with("//")) {
      out().Error(file, line, link + " is an address the program does not load: the page shows nothing there");
      return;
    }
    const std::string address = EngineAddress(value);
    const std::string name = address.substr(0, address.find_first_of("?#"));
    const auto normal = name.starts_with('/') ? std::nullopt : Normalise(folder + "/" + name);
    const Target target = normal ? LocateNormal(*normal) : Target{Reach::Outside, {}};
    const std::string leads = normal ? link + " leads to " + Name(base::ReplaceAll(*normal, "/", "\\")) : link;
    switch (target.reach) {
      case Reach::File:
        if (target.found != *normal) {
          out().Warning(file, line,
                        link + " differs in letter case from " + Name(target.found) +
                            " on disk: the program finds it, other tools do not");
        }
        break;
      case Reach::Outside:
        out().Error(file, line, link + " leads outside the course folder: the page shows nothing there");
        break;
      case Reach::Folder:
        out().Error(file, line, link + " names a folder, not a file");
        break;
      case Reach::NotAFile:
        out().Error(file, line, leads + ", which is not a file");
        break;
      case Reach::Missing:
        out().Error(file, line, leads + ", which does not exist");
        break;
    }
  }

  // The blocks of a page body or an include text, in order; with no header
  // the program expands none. Returns the include files not yet checked.
  std::vector<std::string> CheckIncludes(const std::string& file, const Text& t, std::size_t from) {
    std::vector<std::string> next;
    for (;;) {
      const std::size_t open = t.text.find("<?", from);
      if (open == std::string::npos) break;
      const std::size_t close = t.text.find("?>", open + 2);
      if (close == std::string::npos) break;
      from = close + 2;
      const std::string name = pages::IncludeFileName(std::string_view(t.text).substr(open + 2, close - open - 2));
      if (name.empty()) continue;  // a header further down, or an empty block: removed
      const auto normal = Normalise(name);
      if (normal && Generated(base::Lower1251(*normal))) continue;
      const Target target = normal ? LocateNormal(*normal) : Target{Reach::Outside, {}};
      if (target.reach == Reach::Outside) {
        out().Error(file, t.LineOf(open),
                    "include " + Name(name) + " leads outside the course folder: the program leaves it out");
      } else if (target.reach != Reach::File) {
        out().Error(file, t.LineOf(open), "include " + Name(name) + " not found: the program leaves it out");
      } else {
        Lead(target.found);
        if (work_ != nullptr) {
          work_->includes.push_back(target.found);
        } else if (includes_done_.insert(target.found).second) {
          next.push_back(target.found);
        }
      }
    }
    return next;
  }

  // An include file's own blocks and links, once for the whole course.
  void CheckIncludeFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      Text t;
      try {
        t = ReadPageText(NativeOf(file));
      } catch (const std::exception& e) {
        out().Error(file, 1, std::string("cannot be read: ") + std::string(FailureOf(e).what()));
        continue;
      }
      from_ = file;
      const std::string lower = base::LowerAscii(t.text);
      out().kind = "encoding";
      CheckEncoding(file, t, lower);
      out().kind = "include";
      const std::vector<std::string> next = CheckIncludes(file, t, 0);
      from_ = file;
      out().kind = "preparation";
      CheckJoinedLines(file, t, lower, 0);
      out().kind = "link";
      CheckLinks(file, t, 0, lower);
      CheckIncludeFiles(next);
    }
  }

  void CheckLinks(const std::string& file, const Text& t, std::size_t from, const std::string& lower) {
    struct Link {
      std::size_t at;
      std::string value;
      bool is_src;
    };
    std::vector<Link> links;
    // Every rule starts with "href" or "src", and none can overlap itself:
    // one scan for each word finds what a scan for each rule would.
    for (const std::string_view word : {std::string_view("href"), std::string_view("src")}) {
      for (std::size_t at = lower.find(word, from); at != std::string::npos;
           at = lower.find(word, at + word.size())) {
        for (const pages::LinkRule& rule : pages::kLinkRules) {
          if (!rule.sought.starts_with(word) || lower.compare(at, rule.sought.size(), rule.sought) != 0) continue;
          const char quote = rule.sought.back();
          const std::size_t value_from = at + rule.sought.size();
          const std::size_t value_end = t.text.find(quote, value_from);
          if (value_end == std::string::npos) break;
          links.push_back({at, t.text.substr(value_from, value_end - value_from), word == "src"});
          break;
        }
      }
    }
    // In the order of the text, as an editor lists them.
    std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.at < b.at; });
    for (const Link& link : links) CheckLink(file, t.LineOf(link.at), link.value, link.is_src);
  }

  void CheckLink(const std::string& file, std::size_t line, const std::string& value, bool is_src) {
    std::string_view v = value;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    const std::string lv = base::LowerAscii(v);
    const std::string& shown = value;  // quoted by Name() when reported
    if (lv.empty()) {
      out().Error(file, line, "empty link: the program shows the folder data as a missing page");
      return;
    }
    if (lv.front() == '#') {
      out().Error(file, line,
                  "link " + Name(shown) +
                      " is a bare fragment: the program makes it the folder data and reports a "
                      "missing page; name the page before the \"#\"");
      return;
    }
    for (const char* scheme : {"http:", "https:", "mailto:", "javascript:"}) {
      if (lv.starts_with(scheme)) {
        out().Error(file, line,
                    "link " + Name(shown) + " is an address the program cannot follow: it is made a file of data");
        return;
      }
    }

    // Most links name a file plainly: no "\", "?", "%", ":", "data" or
    // "delete=" in them and no "/" in front. The engine's and the dispatch's
    // reading below then come down to the "#" split.
    if (lv.find_first_of("\\?%:") == std::string::npos && lv.front() != '/' &&
        lv.find("data") == std::string::npos && lv.find("delete=") == std::string::npos) {
      const std::size_t hash = lv.find('#');
      const std::string name(v.substr(0, hash));
      const std::string_view lower_name = std::string_view(lv).substr(0, hash);
      if (!is_src) {
        if (lower_name == "tmp.html") return;
        if (const auto game = pages::GameOfPage(lower_name)) {
          CheckGame(file, line, shown, std::string(*game));
          return;
        }
      }
      CheckTarget(file, line, shown, name, false);
      if (is_src) NoteMedium(file, line, shown, name);
      return;
    }

    if (is_src) {
      // The browser loads it itself, below data\: a file, whatever follows
      // "?" or "#".
      const std::string address = EngineAddress(v);
      const std::string name = address.substr(0, address.find_first_of("?#"));
      CheckTarget(file, line, shown, name, false);
      NoteMedium(file, line, shown, name);
      return;
    }

    // As the dispatch reads the rewritten address: a "\" in front of the
    // link joins the "data\" before it into one, the engine decodes the
    // escapes, then "/" for "\", everything up to the last "\data\" cut, and
    // the "#" part split off. The same cuts on the link as written keep its
    // letter case for the warning.
    const std::string rewritten = EngineAddress("\\data\\" + std::string(v.starts_with('\\') ? v.substr(1) : v));
    const pages::CommandAddress address = pages::ReadCommandAddress(rewritten);
    std::string written = rewritten;
    std::replace(written.begin(), written.end(), '/', '\\');
    std::string as_written = pages::AfterLastData(written.substr(0, written.size() - address.fragment.size()));
    if (as_written.size() != address.address.size()) as_written = address.address;  // not expected

    const pages::Commands commands = pages::DecideCommands(address.address);
    if (commands.differ) {
      CheckGame(file, line, shown, "differ");
      return;
    }
    if (!commands.show_address) return;  // settings, search, favourites, or tmp.html itself
    if (const auto game = pages::GameOfPage(address.address)) {
      CheckGame(file, line, shown, std::string(*game));
      return;
    }
    CheckTarget(file, line, shown, as_written, true);
  }

  // A link's target, relative to data\; the dispatch may give an absolute
  // name, which the preparation opens as it stands.
  void CheckTarget(const std::string& file, std::size_t line, const std::string& shown, const std::string& name,
                   bool dispatched) {
    // The texts are made for a finding only: most links have none.
    const auto outside = [&] {
      return "link " + Name(shown) + " leads outside the course folder: the program takes it for a missing file";
    };
    const auto leads = [&] {
      return "link " + Name(shown) + " leads to " + Name(base::ReplaceAll("data\\" + name, "/", "\\"));
    };
    if (dispatched && base::IsAbsolute(name)) {
      if (LocatePage(name).reach == Reach::Outside) out().Error(file, line, outside());
      return;
    }
    std::string relative = "data/" + name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const auto normal = Normalise(relative);
    if (!normal) {
      out().Error(file, line, outside());
      return;
    }
    // (The generated names are short: most names need no lowering here.)
    if (normal->size() <= 21 && Generated(base::Lower1251(*normal))) return;
    const Target target = LocateNormal(*normal);
    switch (target.reach) {
      case Reach::File:
        Lead(target.found);
        if (target.found != *normal) {
          out().Warning(file, line,
                        "link " + Name(shown) + " differs in letter case from " + Name(target.found) +
                            " on disk: the program finds it, other tools do not");
        }
        break;
      case Reach::Folder:
        out().Error(file, line, "link " + Name(shown) + " names a folder, not a page");
        break;
      case Reach::Outside:
        out().Error(file, line, outside());
        break;
      case Reach::NotAFile:
        out().Error(file, line, leads() + ", which is not a file");
        break;
      case Reach::Missing:
        out().Error(file, line, leads() + ", which does not exist");
        break;
    }
  }

  void CheckGame(const std::string& file, std::size_t line, const std::string& shown, const std::string& game) {
    const std::string program = "games/" + game + "/" + game + ".exe";
    if (!files_.FindFile(program)) {
      out().Error(
          file, line,
          "link " + Name(shown) + " starts the game " + game + ", but " + Name(program) + " does not exist");
    }
  }

  void CheckShownPage(const std::string& name, const std::string& file, std::size_t line,
                      const std::string& label) {
    const pages::PageTarget target = pages::ResolvePageName(name);
    if (target.game) {
      const std::string game(*target.game);
      const std::string program = "games/" + game + "/" + game + ".exe";
      if (!files_.FindFile(program)) {
        out().Error(file, line,
                    label + ": the game " + game + " needs " + Name(program) + ", which does not exist");
      }
      return;
    }
    const std::string& page = target.page.name;
    const Target located = page.empty() ? Target{} : LocatePage(page);
    const Reach reach = located.reach;
    if (reach == Reach::File) {
      roots_.push_back(located.found);
      return;
    }
    const std::string shown = Name(base::IsAbsolute(page) ? page : "data\\" + page);
    if (reach == Reach::Outside) {
      out().Error(
          file, line,
          label + ": page " + shown + " lies outside the course folder: the program reports it as not found");
    } else {
      out().Error(file, line, label + ": page " + shown + " not found");
    }
  }

  std::string app_dir_;
  // The search's own walk lists the folders again: it runs beside the
  // listing below and everything after it.
  std::future<Findings> search_walk_;
  std::future<std::optional<skin::SkinArchive>> skin_;
  CourseFiles files_;
  base::FolderBounds course_;
  Findings findings_;
  skin::TDovImages images_;
  std::unordered_set<std::string> includes_done_;
  std::vector<Medium> media_;
  std::future<MediaProbes> media_probes_;
  std::vector<Medium> page_media_;
  // Found names (as on disk) where the learner starts, and where each file
  // leads.
  std::vector<std::string> roots_;
  std::unordered_map<std::string, std::vector<std::string>> edges_;  // of files other than pages
  std::unordered_map<std::string_view, std::uint32_t> page_index_;   // into checked_pages_
  std::vector<Leads> page_leads_;
  std::string from_;
  std::unordered_set<std::string> followed_;
  std::unordered_set<std::string> text_style_sheets_;
  std::string first_untitled_hidden_;  // UTF-8  // lower-cased, "data/..."

  std::vector<std::string> checked_pages_;
  fs::path course_root_;
  std::size_t pages_ = 0;
  std::size_t start_line_ = 1;
};

// UTF-8 text as a JSON string; bytes that are no valid UTF-8 never reach
// here (names are converted from Windows-1251).
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The escapes of a workflow command's data, and of its properties.
std::string GithubEscape(std::string_view text, bool property) {
  std::string out;
  for (const char c : text) {
    if (c == '%') {
      out += "%25";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else if (property && c == ':') {
      out += "%3A";
    } else if (property && c == ',') {
      out += "%2C";
    } else {
      out += c;
    }
  }
  return out;
}

// "3 errors, 1 warning, 2 notes in 9 pages: layout 2, link 3, search 1",
// the kinds in the order first met.
std::string Summary(const Findings& f, std::size_t pages) {
  const auto counted = [](std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
  };
  std::string text =
      counted(f.count(Severity::Error), "error") + ", " + counted(f.count(Severity::Warning), "warning");
  if (f.count(Severity::Note) != 0) text += ", " + counted(f.count(Severity::Note), "note");
  text += " in " + counted(pages, "page");
  std::vector<std::pair<std::string, std::size_t>> kinds;
  for (const Finding& x : f.all()) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == x.kind; });
    if (it == kinds.end()) {
      kinds.emplace_back(x.kind, 1);
    } else {
      ++it->second;
    }
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    text += (i == 0 ? ": " : ", ") + kinds[i].first + " " + std::to_string(kinds[i].second);
  }
  return text;
}

}  // namespace

int RunCheckCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  std::optional<ParsedArgs> parsed;
  std::string format = "text";
  Args rest;
  for (std::string_view arg : args) {
    if (arg.starts_with("--format=")) {
      format = std::string(arg.substr(9));
    } else {
      rest.push_back(arg);
    }
  }
  parsed = ParseArgs(rest, {});
  if (!parsed || parsed->positional.size() != 1 || (format != "text" && format != "json" && format != "github")) {
    std::fprintf(stderr, "tavrel-tool check: give one course folder, and --format=text, json or github\n%.*s",
                 static_cast<int>(kUsage.size()), kUsage.data());
    return kExitUsage;
  }
  std::string native(parsed->positional.front());
  std::error_code ec;
  if (!fs::is_directory(native, ec)) throw Failure("'" + native + "' is not a folder");
  if (!native.ends_with('/')) native += '/';
  // The application folder is the system's own name, as the program keeps it.
  CourseCheck check(native, native);
  check.Run();
  const Findings& f = check.findings();
  static constexpr const char* kSeverity[] = {"error", "warning", "note"};
  std::string out;
  if (format == "json") {
    out = "[";
    for (const Finding& x : f.all()) {
      out += std::string(out.size() == 1 ? "\n" : ",\n") + "{\"file\":" + JsonString(x.file) +
             ",\"line\":" + std::to_string(x.line) + ",\"severity\":\"" + kSeverity[static_cast<int>(x.severity)] +
             "\",\"kind\":" + JsonString(x.kind) + ",\"message\":" + JsonString(x.message) + "}";
    }
    out += f.all().empty() ? "]\n" : "\n]\n";
  } else if (format == "github") {
    // Workflow commands: each finding becomes an annotation on its line,
    // titled by its kind, and the summary a notice of its own.
    static constexpr const char* kCommand[] = {"::error", "::warning", "::notice"};
    for (const Finding& x : f.all()) {
      out += std::string(kCommand[static_cast<int>(x.severity)]) + " file=" + GithubEscape(x.file, true) +
             ",line=" + std::to_string(x.line) + ",title=" + GithubEscape("check: " + x.kind, true) +
             "::" + GithubEscape(x.message, false) + "\n";
    }
    if (!f.all().empty()) out += "::notice title=check::" + GithubEscape(Summary(f, check.pages()), false) + "\n";
  } else {
    for (const Finding& x : f.all()) {
      out += x.file + ":" + std::to_string(x.line) + ": " + kSeverity[static_cast<int>(x.severity)] + ": " +
             x.message + "\n";
    }
    out += Summary(f, check.pages()) + "\n";
  }
  WriteStdout(out);
  return f.count(Severity::Error) == 0 ? kExitOk : kExitFailed;
}

}  // namespace tavrel::tool
