#include "shell/course_choice.h"

#include <utility>
#include <vector>

#include "base/cp1251.h"

namespace tavrel::shell {
namespace {

constexpr const char* kSection = "courses";
constexpr const char* kLastKey = "last";

// The name made absolute, without "." and empty components, and without a
// trailing "/" (except the root). ".." stays: only the system knows where it
// leads once links are followed.
std::string Normalised(std::string_view name, std::string_view working_folder) {
  std::string joined;
  if (!name.starts_with('/')) {
    joined = std::string(working_folder);
    joined += '/';
  }
  joined += name;
  std::string out;
  std::size_t from = 0;
  while (from <= joined.size()) {
    std::size_t end = joined.find('/', from);
    if (end == std::string::npos) end = joined.size();
    const std::string_view part = std::string_view(joined).substr(from, end - from);
    from = end + 1;
    if (part.empty() || part == ".") continue;
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

std::string AsFolder(std::string path) {
  if (!path.ends_with('/')) path += '/';
  return path;
}

// The folder holding a normalised path; nothing for the root.
std::optional<std::string> Parent(const std::string& path) {
  if (path == "/") return std::nullopt;
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool HoldsCourse(const std::string& folder, const EntryKind& kind_of) {
  return kind_of(AsFolder(folder) + "settings.cfg") == base::FileKind::Regular;
}

// A course shipped with its own copy of the program is that folder's even
// where a file of it is missing or damaged: the program then says which, as
// it always did. An installed program's folder holds none of these.
bool ShipsCourse(const std::string& folder, const EntryKind& kind_of) {
  return HoldsCourse(folder, kind_of) || kind_of(AsFolder(folder) + "skin.dll") == base::FileKind::Regular ||
         kind_of(AsFolder(folder) + "data") == base::FileKind::Directory;
}

CourseChoice Open(std::string folder) { return {CourseChoice::Kind::Open, AsFolder(std::move(folder)), {}}; }

CourseChoice Refuse(std::string name, CourseFault fault) {
  return {CourseChoice::Kind::Refuse, std::move(name), fault};
}

// The last course's nearest folder that is still there, the root left out
// (a stick taken out leaves its mount folder); else the home folder.
std::string ChooserStart(const std::optional<std::string>& last, const CourseSources& sources,
                         const EntryKind& kind_of) {
  if (last) {
    for (std::optional<std::string> at = Parent(*last); at && *at != "/"; at = Parent(*at)) {
      if (kind_of(*at) == base::FileKind::Directory) return AsFolder(*at);
    }
  }
  return sources.home_folder.empty() ? "/" : AsFolder(Normalised(sources.home_folder, "/"));
}

}  // namespace

CourseChoice CheckCourse(std::string_view name, const EntryKind& kind_of) {
  const std::string path = Normalised(name, "/");
  if (name.empty()) return Refuse(path, CourseFault::Missing);
  switch (kind_of(path)) {
    case base::FileKind::Directory:
      return HoldsCourse(path, kind_of) ? Open(path) : Refuse(AsFolder(path), CourseFault::NoSettings);
    case base::FileKind::Regular:
      // What a file manager hands over when the learner opens the course's file.
      if (base::LowerAscii(BaseName(path)) == "settings.cfg") return Open(*Parent(path));
      return Refuse(path, CourseFault::NotACourse);
    case base::FileKind::Missing:
      return Refuse(path, CourseFault::Missing);
    case base::FileKind::Fifo:
    case base::FileKind::Socket:
    case base::FileKind::Device:
    case base::FileKind::Other:
      break;
  }
  return Refuse(path, CourseFault::NotACourse);
}

CourseChoice ChooseCourse(const CourseSources& sources, const EntryKind& kind_of) {
  if (sources.argument) {
    // A name that is there but no course is told, never passed over for
    // another course: the learner asked for this one.
    if (sources.argument->empty()) return Refuse("", CourseFault::Missing);
    return CheckCourse(Normalised(*sources.argument, sources.working_folder), kind_of);
  }
  if (ShipsCourse(sources.executable_folder, kind_of)) {
    return Open(Normalised(sources.executable_folder, "/"));
  }
  // A value that is no absolute name was not written by the program.
  std::optional<std::string> last;
  if (sources.last_course && sources.last_course->starts_with('/')) last = Normalised(*sources.last_course, "/");
  if (last && HoldsCourse(*last, kind_of)) return Open(*last);
  return {CourseChoice::Kind::Ask, ChooserStart(last, sources, kind_of), {}};
}

std::string DisplayName(const CourseChoice& refusal) {
  std::string name = refusal.folder;
  if (name.size() > 1 && name.ends_with('/')) name.pop_back();
  return name;
}

std::string RefusalText(const CourseChoice& refusal) {
  const std::string name = DisplayName(refusal);
  switch (refusal.fault) {
    case CourseFault::None:
    case CourseFault::Missing:
      break;
    case CourseFault::NoSettings:
      return base::W("В папке «") + name + base::W("» нет курса: в ней нет файла settings.cfg.");
    case CourseFault::NotACourse:
      return base::W("«") + name +
             base::W("» — не курс. Откройте папку курса или лежащий в ней файл settings.cfg.");
  }
  return base::W("Папка курса «") + name + base::W("» не найдена.");
}

std::string ChooserTitle() { return base::W("Открыть курс"); }

std::optional<std::string> LastCourse(platform::UserSettings& settings) {
  return settings.Read(kSection, kLastKey);
}

void RememberCourse(platform::UserSettings& settings, const std::string& course) {
  if (settings.Read(kSection, kLastKey) != course) settings.Write(kSection, kLastKey, course);
}

std::optional<std::string> AskForCourse(const CourseAsking& asking, std::string start) {
  for (;;) {
    const std::optional<std::string> picked = asking.chooser.Choose(ChooserTitle(), start);
    if (!picked) return std::nullopt;
    const CourseChoice checked = CheckCourse(*picked, asking.kind_of);
    if (checked.kind == CourseChoice::Kind::Open) return checked.folder;
    asking.tell(RefusalText(checked), DisplayName(checked));
    // Back where the learner was: in the folder picked, or beside the file.
    const std::string name = DisplayName(checked);
    start = checked.fault == CourseFault::NoSettings ? checked.folder : AsFolder(Parent(name).value_or("/"));
  }
}

void CourseSwitch::OpenCourse() {
  const std::string current = Normalised(d_.current, "/");
  const std::optional<std::string> picked = AskForCourse(d_.asking, AsFolder(Parent(current).value_or("/")));
  if (picked && *picked != AsFolder(current)) d_.reopen(*picked);
}

}  // namespace tavrel::shell
