// tavrel-tool build: a course from its sources, kept in UTF-8 so that they
// diff and edit well, into the folder the program reads. The one way a
// course is made: the demo course is built by it too.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "authoring/page_import.h"
#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "command.h"
#include "platform/bmp_check.h"
#include "skin/config_file.h"
#include "skin/skin_library.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

namespace fs = std::filesystem;
using authoring::Change;

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool build [--watch] SRC OUT\n"
    "\n"
    "Builds the course folder OUT from the sources in SRC, all text in UTF-8:\n"
    "  settings.txt   encoded into settings.cfg\n"
    "  skin/*.bmp     packed into skin.dll, in name order\n"
    "  data/          pages (.html .htm .edf), includes (.inc), templates and\n"
    "                 pattern files (data/patterns/), style sheets (.css) and\n"
    "                 text (.txt) converted to Windows-1251; everything else\n"
    "                 copied as it is\n"
    "  save.cfg       copied; without one, \"0\" and \"0\" are written once\n"
    "  games/         copied as it is\n"
    "data/style.css, where SRC has none, is the normal sheet of the first text\n"
    "style (SKIN line). Other entries of SRC, hidden files and editor\n"
    "leftovers (name~) are no part of the course.\n"
    "\n"
    "Pages from elsewhere are made to work as the program reads them: a\n"
    "character outside Windows-1251 becomes a reference (&#8594;, or \\u2192\n"
    "in a script string, \\2192 in a style sheet), a charset declaration says\n"
    "windows-1251, an XML prolog is dropped, a page without a header gets one\n"
    "with its <title> as TITLE, line ends in <pre> and <textarea> are kept as\n"
    "&#10;, a script's // comments become /* */ and its statements end with\n"
    "\";\" where a line end ended them, a bare #fragment link gets the page's\n"
    "own name, and a page without a header in a sub-folder has its relative\n"
    "links and inline url()s counted from data/. A summary says what\n"
    "changed, by kind.\n"
    "\n"
    "Only what changed is built: a file whose sources are as at the last build\n"
    "and whose output is still there is left alone, so the learner's save.cfg\n"
    "and data/style.css survive a rebuild. Outputs whose sources are gone are\n"
    "removed. Nothing is written outside OUT, and no link out of SRC is read.\n"
    "Errors are printed as FILE:LINE:COLUMN: error: text; a file with an\n"
    "error is not written, the others are, and the exit code is 1.\n"
    "\n"
    "--watch  after the build, builds again within a second of every change\n"
    "         in SRC, until interrupted.\n"
    "\n"
    "Example: tavrel-tool build ./course-src ./course\n";

constexpr std::string_view kManifest = ".tavrel-build";
// Part of every stamp: a tool whose rules changed builds everything again.
constexpr std::string_view kRules = "tavrel-build 1";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

enum class Kind { Settings, Skin, Page, Fragment, StyleSheet, Pieces, PlainText, Copy, DefaultSaveCfg };

// One file of OUT and what it is made of.
struct Output {
  std::string rel;  // relative to OUT, "/" between folders, Windows-1251
  Kind kind = Kind::Copy;
  std::vector<std::string> inputs;  // relative to SRC
};

bool LeftOut(std::string_view name) { return name.starts_with('.') || name.ends_with('~'); }

std::string Lower(std::string_view s) { return base::Lower1251(s); }

bool EndsWithNoCase(std::string_view name, std::string_view ext) {
  return name.size() >= ext.size() && Lower(name.substr(name.size() - ext.size())) == ext;
}

std::uint64_t Hash(std::uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string HexStamp(std::uint64_t h) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

class Builder {
 public:
  Builder(std::string src, std::string out) : src_(std::move(src)), out_(std::move(out)), src_bounds_(src_) {}

  // Returns true when no error was found.
  bool Build() {
    errors_ = 0;
    built_ = unchanged_ = removed_ = 0;
    changes_ = {};
    changed_files_ = {};
    const std::vector<Output> plan = Plan();
    const std::map<std::string, std::string> old = ReadManifest();
    std::map<std::string, std::string> now;
    for (const Output& o : plan) {
      const auto it = old.find(o.rel);
      std::optional<std::string> stamp = Stamp(o);
      if (!stamp) continue;
      if (it != old.end() && it->second == *stamp && base::KindOf(out_ + o.rel) == base::FileKind::Regular) {
        now[o.rel] = *stamp;
        ++unchanged_;
        continue;
      }
      if (o.kind == Kind::DefaultSaveCfg && base::FileExists(out_ + o.rel)) {
        // The learner's choice, made in OUT, is kept.
        now[o.rel] = *stamp;
        ++unchanged_;
        continue;
      }
      if (Make(o)) {
        now[o.rel] = *stamp;
        ++built_;
      } else if (it != old.end()) {
        now[o.rel] = "-";  // built again once mended
      }
    }
    for (const auto& [rel, stamp] : old) {
      if (now.count(rel) != 0) continue;
      if (base::FileExists(out_ + rel) && out_bounds_->Holds(out_ + rel)) {
        std::error_code ec;
        fs::remove(base::NativePath(out_ + rel), ec);
        if (!ec) ++removed_;
      }
    }
    if (now != old) WriteManifest(now);
    Report();
    return errors_ == 0;
  }

  // The folders of SRC to watch, native names.
  std::vector<std::string> SourceFolders() const {
    std::vector<std::string> folders = {base::NativePath(src_)};
    for (const std::string& rel : folders_) folders.push_back(base::NativePath(src_ + rel));
    return folders;
  }

 private:
  void Error(std::string_view file, std::size_t line, std::size_t column, const std::string& message) {
    std::string text = message;
    if (text.starts_with("invalid UTF-8")) {
      text += "; a file saved in Windows-1251 is made UTF-8 with 'tavrel-tool text decode IN OUT'";
    }
    std::string where = base::ToUtf8(file);
    if (line != 0) where += ":" + std::to_string(line);
    if (column != 0) where += ":" + std::to_string(column);
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), text.c_str());
    ++errors_;
  }
  void Warning(std::string_view file, std::size_t line, const std::string& text) {
    std::string where = base::ToUtf8(file);
    if (line != 0) where += ":" + std::to_string(line);
    std::fprintf(stderr, "%s: warning: %s\n", where.c_str(), text.c_str());
  }

  // Whether the entry may be read: inside SRC once links are followed, and
  // not the output folder itself.
  bool Readable(const std::string& rel) {
    const std::string path = src_ + rel;
    if (!src_bounds_.Holds(path)) {
      Warning(rel, 0, "leads outside the source folder; left out");
      return false;
    }
    std::error_code ec;
    if (fs::equivalent(base::NativePath(path), base::NativePath(out_), ec)) return false;
    if (rel.find_first_of("\t\n\r") != std::string::npos) {
      Warning(OneLine(rel), 0, "a name with a control character; left out");
      return false;
    }
    return true;
  }

  void WalkData(const std::string& rel_dir, std::vector<Output>& plan) {
    for (const base::DirEntry& e : base::ListDirectory(src_ + rel_dir)) {
      if (LeftOut(e.name)) continue;
      const std::string rel = rel_dir + e.name;
      if (!Readable(rel)) continue;
      if (e.is_directory) {
        folders_.push_back(rel + "/");
        WalkData(rel + "/", plan);
        continue;
      }
      if (!base::FileExists(src_ + rel)) {
        Warning(rel, 0, "not a regular file; left out");
        continue;
      }
      Output o{rel, Kind::Copy, {rel}};
      const bool pattern = Lower(rel).starts_with("data/patterns/");
      if (rel.starts_with("data/")) {
        if (EndsWithNoCase(rel, ".html") || EndsWithNoCase(rel, ".htm") || EndsWithNoCase(rel, ".edf")) {
          o.kind = pattern ? Kind::Fragment : Kind::Page;
        } else if (EndsWithNoCase(rel, ".inc")) {
          o.kind = Kind::Fragment;
        } else if (EndsWithNoCase(rel, ".css")) {
          o.kind = Kind::StyleSheet;
        } else if (EndsWithNoCase(rel, ".tpl")) {
          o.kind = Kind::Pieces;
        } else if (EndsWithNoCase(rel, ".txt")) {
          o.kind = Kind::PlainText;
        }
      }
      plan.push_back(std::move(o));
    }
  }

  // The normal sheet of the first text style of settings.txt.
  std::string FirstStyleSheet() {
    std::string text;
    try {
      text = base::ReadFile(src_ + "settings.txt");
    } catch (const base::Error&) {
      return "";
    }
    for (const std::string& utf8 : base::SplitLines(StripUtf8Bom(text))) {
      std::string line = utf8.substr(0, utf8.find(';'));
      if (!line.starts_with("SKIN")) continue;
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::size_t c1 = line.find(',', eq);
      if (c1 == std::string::npos) continue;
      const std::size_t c2 = line.find(',', c1 + 1);
      const auto sheet =
          base::FromUtf8(base::Trim(line.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1)));
      return sheet ? *sheet : "";
    }
    return "";
  }

  std::vector<Output> Plan() {
    std::vector<Output> plan;
    folders_.clear();
    if (base::FileExists(src_ + "settings.txt")) {
      plan.push_back({"settings.cfg", Kind::Settings, {"settings.txt"}});
    } else {
      Error("settings.txt", 0, 0, "missing: the program cannot start without the settings.cfg made from it");
    }
    if (base::DirectoryExists(src_ + "skin") && Readable("skin")) {
      folders_.push_back("skin/");
      Output skin{"skin.dll", Kind::Skin, {}};
      for (const base::DirEntry& e : base::ListDirectory(src_ + "skin")) {
        if (e.is_directory || LeftOut(e.name) || !EndsWithNoCase(e.name, ".bmp")) continue;
        if (Readable("skin/" + e.name) && base::FileExists(src_ + "skin/" + e.name)) {
          skin.inputs.push_back("skin/" + e.name);
        }
      }
      plan.push_back(std::move(skin));
    } else {
      Error("skin", 0, 0, "missing: a folder of the skin's BMP pictures is needed for skin.dll");
    }
    if (base::DirectoryExists(src_ + "data") && Readable("data")) {
      folders_.push_back("data/");
      WalkData("data/", plan);
    } else {
      Error("data", 0, 0, "missing: the folder of the course's pages");
    }
    if (base::DirectoryExists(src_ + "games") && Readable("games")) {
      folders_.push_back("games/");
      WalkData("games/", plan);
    }
    if (base::FileExists(src_ + "save.cfg") && Readable("save.cfg")) {
      plan.push_back({"save.cfg", Kind::Copy, {"save.cfg"}});
    } else {
      plan.push_back({"save.cfg", Kind::DefaultSaveCfg, {}});
    }
    const bool has_style = std::any_of(plan.begin(), plan.end(),
                                       [](const Output& o) { return base::Lower1251(o.rel) == "data/style.css"; });
    if (!has_style) {
      const std::string sheet = FirstStyleSheet();
      const std::string rel = "data/" + base::ReplaceAll(sheet, "\\", "/");
      if (!sheet.empty() && base::FileExists(src_ + rel) && Readable(rel)) {
        plan.push_back({"data/style.css", Kind::StyleSheet, {rel}});
      }
    }
    return plan;
  }

  std::optional<std::string> Stamp(const Output& o) {
    std::uint64_t h = Hash(14695981039346656037ull, kRules);
    const char kind = static_cast<char>('a' + static_cast<int>(o.kind));
    h = Hash(h, std::string_view(&kind, 1));
    for (const std::string& in : o.inputs) {
      try {
        const std::string bytes = base::ReadFile(src_ + in);
        h = Hash(h, in);
        h = Hash(h, std::to_string(bytes.size()));
        h = Hash(h, bytes);
      } catch (const base::Error& e) {
        Error(in, 0, 0, FailureOf(e).what());
        return std::nullopt;
      }
    }
    return HexStamp(h);
  }

  void Note(const authoring::ImportedPage& page) {
    for (std::size_t k = 0; k < authoring::kChangeKinds; ++k) {
      changes_[k] += page.changes[k];
      if (page.changes[k] != 0) ++changed_files_[k];
    }
  }

  std::optional<std::string> Settings(const std::string& in) {
    const std::string text = base::ReadFile(src_ + in);
    std::vector<std::string> lines;
    try {
      lines = base::SplitLines(authoring::EncodeText(text, authoring::TextKind::Plain).bytes);
    } catch (const authoring::ImportError& e) {
      Error(in, e.line(), e.column(), e.what());
      return std::nullopt;
    }
    std::size_t words = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (const auto nul = lines[i].find('\0'); nul != std::string::npos) {
        Error(in, i + 1, nul + 1, "a NUL byte cannot be stored in settings.cfg");
        return std::nullopt;
      }
      words += lines[i].size() + 1;
    }
    std::string encoded;
    if (!skin::EncodeConfig(lines, encoded)) {
      Error(in, 0, 0,
            "the text needs " + std::to_string(words) + " words, but the program reads only " +
                std::to_string(skin::kConfigWords) + " (each character and each line end takes one)");
      return std::nullopt;
    }
    return encoded;
  }

  std::optional<std::string> Skin(const Output& o) {
    // The program skips the lead-in unread; a line of text tells a reader
    // what the file is.
    std::string archive = "Tavrel skin archive\r\n";
    archive.resize(skin::kSkinLeadIn, '\0');
    platform::BmpCheck check(platform::BmpCheck::Pixels::Skip);
    bool ok = true;
    for (const std::string& in : o.inputs) {
      const std::string name = in.substr(5);
      const std::string data = base::ReadFile(src_ + in);
      if (!base::Contains(name, "bmp")) {
        Error(in, 0, 0, "the name lacks \"bmp\" in lower case, so the program holds no picture for it");
        ok = false;
      } else if (!check.DecodeBmp(data)) {
        Error(in, 0, 0, "not a bitmap the program can read: " + check.fault());
        ok = false;
      }
      archive += std::to_string(name.size()) + "|" + name + std::to_string(data.size()) + "|" + data;
    }
    if (!ok) return std::nullopt;
    return archive;
  }

  std::optional<std::string> Convert(const Output& o) {
    const std::string& in = o.inputs.front();
    const std::string bytes = base::ReadFile(src_ + in);
    try {
      authoring::ImportedPage page;
      switch (o.kind) {
        case Kind::Page:
          page = authoring::ImportPage(bytes, in.substr(5), authoring::Role::Page);
          break;
        case Kind::Fragment:
          page = authoring::ImportPage(bytes, in.substr(5), authoring::Role::Fragment);
          break;
        case Kind::StyleSheet:
          page = authoring::EncodeText(bytes, authoring::TextKind::StyleSheet);
          break;
        case Kind::Pieces:
          page = authoring::EncodeText(bytes, authoring::TextKind::HtmlPieces);
          break;
        default:
          page = authoring::EncodeText(bytes, authoring::TextKind::Plain);
          break;
      }
      for (const auto& note : page.notes) Warning(in, note.line, note.text);
      Note(page);
      return std::move(page.bytes);
    } catch (const authoring::ImportError& e) {
      Error(in, e.line(), e.column(), e.what());
      return std::nullopt;
    }
  }

  // Makes the folders of rel inside OUT; false (with an error) where one of
  // them is, or leads, elsewhere.
  bool MakeFolders(const std::string& rel) {
    std::size_t slash = rel.find('/');
    while (slash != std::string::npos) {
      const std::string folder = out_ + rel.substr(0, slash);
      if (base::KindOf(folder) == base::FileKind::Missing) {
        std::error_code ec;
        fs::create_directory(base::NativePath(folder), ec);
        if (ec) {
          Error(base::DisplayPath(folder), 0, 0, "cannot make the folder: " + ec.message());
          return false;
        }
      }
      if (!base::DirectoryExists(folder) || !out_bounds_->Holds(folder)) {
        Error(base::DisplayPath(folder), 0, 0, "is not a folder inside the output folder; nothing written there");
        return false;
      }
      slash = rel.find('/', slash + 1);
    }
    return true;
  }

  bool Make(const Output& o) {
    std::optional<std::string> bytes;
    try {
      switch (o.kind) {
        case Kind::Settings:
          bytes = Settings(o.inputs.front());
          break;
        case Kind::Skin:
          bytes = Skin(o);
          break;
        case Kind::Copy:
          bytes = base::ReadFile(src_ + o.inputs.front());
          break;
        case Kind::DefaultSaveCfg:
          bytes = "0\r\n0\r\n";
          break;
        default:
          bytes = Convert(o);
          break;
      }
    } catch (const base::Error& e) {
      Error(o.inputs.empty() ? o.rel : o.inputs.front(), 0, 0, FailureOf(e).what());
      return false;
    }
    if (!bytes || !MakeFolders(o.rel)) return false;
    const std::string target = out_ + o.rel;
    if (base::KindOf(target) == base::FileKind::Directory) {
      Error(base::DisplayPath(target), 0, 0, "is a folder; nothing written");
      return false;
    }
    try {
      const bool learner = o.rel == "save.cfg" || o.rel == "data/style.css";
      base::WriteFileAtomic(target, *bytes, learner ? base::Durability::Learner : base::Durability::Scratch);
    } catch (const base::Error& e) {
      Error(base::DisplayPath(target), 0, 0, FailureOf(e).what());
      return false;
    }
    return true;
  }

  std::map<std::string, std::string> ReadManifest() {
    std::map<std::string, std::string> stamps;
    if (!base::FileExists(out_ + std::string(kManifest))) return stamps;
    std::vector<std::string> lines;
    try {
      lines = base::ReadLines(out_ + std::string(kManifest));
    } catch (const base::Error&) {
      return stamps;
    }
    if (lines.empty() || lines.front() != kRules) return stamps;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::size_t tab = lines[i].find('\t');
      if (tab != std::string::npos) stamps[lines[i].substr(tab + 1)] = lines[i].substr(0, tab);
    }
    return stamps;
  }

  void WriteManifest(const std::map<std::string, std::string>& stamps) {
    std::string text = std::string(kRules) + "\n";
    for (const auto& [rel, stamp] : stamps) text += stamp + "\t" + rel + "\n";
    try {
      base::WriteFileAtomic(out_ + std::string(kManifest), text, base::Durability::Scratch);
    } catch (const base::Error& e) {
      Error(std::string(kManifest), 0, 0, FailureOf(e).what());
    }
  }

  void Report() {
    std::string text;
    if (built_ == 0 && removed_ == 0 && errors_ == 0) {
      text = "nothing to do: all " + std::to_string(unchanged_) + " files are up to date\n";
    } else {
      text = "built " + std::to_string(built_) + (built_ == 1 ? " file, " : " files, ") +
             std::to_string(unchanged_) + " unchanged";
      if (removed_ != 0) text += ", " + std::to_string(removed_) + " removed";
      if (errors_ != 0) text += ", " + std::to_string(errors_) + (errors_ == 1 ? " error" : " errors");
      text += "\n";
    }
    for (std::size_t k = 0; k < authoring::kChangeKinds; ++k) {
      if (changes_[k] == 0) continue;
      text += "  " + std::string(authoring::ChangeName(static_cast<Change>(k))) + ": " +
              std::to_string(changes_[k]) + " in " + std::to_string(changed_files_[k]) +
              (changed_files_[k] == 1 ? " file\n" : " files\n");
    }
    WriteStdout(text);
  }

 public:
  void OpenOutput() {
    out_bounds_.emplace(out_);
    base::RemoveLeftoverTempFiles(out_);
  }

 private:
  std::string src_;
  std::string out_;
  base::FolderBounds src_bounds_;
  std::optional<base::FolderBounds> out_bounds_;
  std::vector<std::string> folders_;  // of SRC, relative, "/" at the end
  std::size_t errors_ = 0, built_ = 0, unchanged_ = 0, removed_ = 0;
  std::array<std::size_t, authoring::kChangeKinds> changes_{}, changed_files_{};
};

// Waits for the next change below the folders; false when watching failed.
// A burst of events (an editor saving through a temporary file) is taken as
// one: the build starts once SRC has been quiet for 100 ms, or after 500 ms.
bool WaitForChange(const std::vector<std::string>& folders) {
  constexpr std::size_t kMaxFolders = 8192;
  const int fd = inotify_init1(IN_CLOEXEC);
  if (fd < 0) return false;
  std::size_t watched = 0;
  for (const std::string& f : folders) {
    if (watched == kMaxFolders) {
      std::fprintf(stderr, "tavrel-tool: warning: only the first %zu folders are watched\n", kMaxFolders);
      break;
    }
    if (inotify_add_watch(fd, f.c_str(),
                          IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                              IN_DELETE_SELF | IN_MODIFY) >= 0) {
      ++watched;
    }
  }
  alignas(inotify_event) char buffer[16384];
  pollfd p{fd, POLLIN, 0};
  bool ok = poll(&p, 1, -1) > 0;
  int waited = 0;
  while (ok) {
    if (read(fd, buffer, sizeof buffer) < 0) break;
    if (waited >= 500 || poll(&p, 1, 100) <= 0) break;
    waited += 100;
  }
  close(fd);
  return ok;
}

}  // namespace

int RunBuildCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  const auto parsed = ParseArgs(args, {"--watch"});
  if (!parsed) return Usage("unknown option for build");
  if (parsed->positional.size() != 2) return Usage("build takes SRC and OUT");
  const std::string src = CourseFolder(parsed->positional[0]);
  const std::string_view out_name = parsed->positional[1];
  if (out_name.empty()) return Usage("an empty output folder name");
  std::error_code ec;
  fs::create_directories(fs::path(std::string(out_name)), ec);
  if (ec) throw Failure(ShownName(out_name) + ": cannot make the folder: " + ec.message());
  const std::string out = CourseFolder(out_name);
  if (fs::equivalent(src, out, ec)) throw Failure("the output folder is the source folder");

  // Ctrl+C and kill take effect between builds, so that no output or
  // manifest is left half-written: they are held while a build runs.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  Builder builder(src, out);
  const auto build = [&] {
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    const bool ok = builder.Build();
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    return ok;
  };
  builder.OpenOutput();
  const bool ok = build();
  if (!parsed->Has("--watch")) return ok ? kExitOk : kExitFailed;
  std::fprintf(stderr, "tavrel-tool: watching %s for changes; Ctrl+C ends\n",
               ShownName(parsed->positional[0]).c_str());
  while (WaitForChange(builder.SourceFolders())) build();
  throw Failure("cannot watch the source folder: " + std::string(std::strerror(errno)));
}

}  // namespace tavrel::tool
