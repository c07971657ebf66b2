#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/file.h"
#include "base/path.h"
#include "base/path_cache.h"

// The files of a course as the check sees them: every file and folder below
// it, and where a name of the course leads as the program opens it.
namespace tavrel::tool {

// Files the program writes itself: links and includes may name them before
// they exist.
bool Generated(std::string_view lower_relative);

// "\" and "/" as separators, "." dropped and ".." applied; nothing when the
// path leaves the course. Only for naming a path as written: where a name
// leads is the program's look-up, which applies ".." on disk.
std::optional<std::string> Normalise(std::string_view path);

// Whether a found name is the name as written in another letter case.
bool DiffersInCase(const std::string& found, const std::optional<std::string>& written);

// Where a name of the course leads, as the program opens it.
enum class Reach { File, Folder, Missing, NotAFile, Outside };
struct Target {
  Reach reach = Reach::Missing;
  std::string found;  // for File and Folder: the name on disk, relative to the course
};

class CourseFiles {
 public:
  // app_dir: the course folder as the system names it, ending in "/".
  explicit CourseFiles(const std::string& app_dir);

  // A name relative to the course folder ("\" or "/"), resolved as the
  // program opens it: folder by folder, each name exactly or else without
  // regard to letter case, ".." and links followed on disk.
  Target Locate(std::string_view relative);
  // A page name as ShowPage hands it to the preparation: absolute, or
  // relative to data\.
  Target LocatePage(const std::string& name);
  // The name on disk of a regular file (links followed) the program reads
  // by that name, wherever it lies: the course's own files.
  std::optional<std::string> FindFile(std::string_view relative);

  // The system's name of a found file.
  std::string NativeOf(const std::string& found);

  // Every file below the course that is no link to a folder's content, in
  // name order.
  const std::vector<std::string>& files() const { return all_files_; }
  // Symbolic links to a file or folder, by name and the system's name; and
  // entries that are neither file nor folder, by name and what they are.
  const std::vector<std::pair<std::string, std::string>>& links() const { return links_; }
  const std::vector<std::pair<std::string, std::string>>& odd() const { return odd_; }
  // The system's name of a listed file or folder that is a link, or null.
  const std::string* LinkNative(const std::string& found) const;
  const base::FolderBounds& bounds() const { return bounds_; }

 private:
  struct Resolved {
    base::FileKind kind;
    std::optional<std::string> found;  // relative to the course, Windows-1251
    bool inside;
  };
  Resolved Resolve(std::string_view relative);
  void List(const std::string& folder, const std::string& relative, std::vector<std::string>& found);

  std::string app_dir_;
  base::PathCache cache_;
  std::string root_;  // the course folder as NativePath gives it, no "/" at the end
  base::FolderBounds bounds_;
  std::vector<std::pair<std::string, std::string>> links_;
  std::vector<std::pair<std::string, std::string>> odd_;
  std::vector<std::string> all_files_;
  std::unordered_map<std::string, std::string> native_;
};

}  // namespace tavrel::tool
