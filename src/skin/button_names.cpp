#include "skin/button_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "base/course_program.h"
#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::skin {

namespace {

enum Action : std::uint8_t {
  kExit = 0,
  kMute = 1,
  kVolumeUp = 2,
  kVolumeDown = 3,
  kCopyright = 4,
  kUpdate = 5,
  kPrefs = 6,
  kHelp = 7,
  kSearch = 8,
  kFavoritesAdd = 9,
  kFavoritesShow = 10,
  kHtml = 11,
  kAvi = 12,
  kWave = 13,
  kSoft = 14,
};

// A header stands at the page's start; a page whose "?>" comes later than
// this is named by its file.
constexpr std::size_t kHeaderReadBytes = 64 * 1024;
constexpr std::size_t kMaxNameBytes = 255;

constexpr std::array<std::string_view, 12> kSoundExtensions = {"mp3", "wav", "wave", "ogg",  "oga", "opus",
                                                               "wma", "mid", "midi", "flac", "m4a", "aac"};

std::size_t LastSeparator(std::string_view path) {
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string_view::npos ? 0 : at + 1;
}

// The file's name without folder; "stem" also without extension.
std::string BaseName(std::string_view path) { return std::string(path.substr(LastSeparator(path))); }

std::string Stem(std::string_view path) {
  std::string name = BaseName(path);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool IsSoundFile(std::string_view path) {
  const std::string name = BaseName(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = base::LowerAscii(std::string_view(name).substr(dot + 1));
  return std::find(kSoundExtensions.begin(), kSoundExtensions.end(), extension) != kSoundExtensions.end();
}

std::string Cut(std::string text) {
  if (text.size() > kMaxNameBytes) text.resize(kMaxNameBytes);
  return text;
}

// The page a button shows, as ShowPage reads its name: the "#" and "?" parts
// are no part of the file.
std::string PageFile(std::string_view name) {
  std::string file(name.substr(0, name.find_first_of("#?")));
  std::replace(file.begin(), file.end(), '/', '\\');
  return file;
}

std::string PageName(std::string_view page, const std::string& app_dir) {
  const std::string title = PageTitle(page, app_dir);
  return title.empty() ? Cut(BaseName(PageFile(page))) : title;
}

std::string ProgramName(std::string_view command_line) {
  const std::vector<std::string> words = base::SplitCommandLine(command_line);
  return words.empty() ? std::string() : Stem(words.front());
}

std::string Labelled(const char* label, std::string name) {
  name = base::Trim(name);
  if (name.empty()) return base::W(label);
  return Cut(base::W(label) + base::W(": ") + name);
}

}  // namespace

std::string PageTitle(std::string_view page, const std::string& app_dir) {
  const std::string file = PageFile(page);
  std::string title;
  try {
    const std::string path = app_dir + "data\\" + file;
    const base::FolderBounds course(app_dir);
    if (!base::IsAbsolute(file) && course.Holds(path)) {
      // Nothing but a regular file is read: a FIFO would block.
      const std::uint64_t size = base::RegularFileSize(path);
      if (size > 0)
        title = HeaderTitle(
            base::ReadFilePrefix(path, static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderReadBytes))));
    }
  } catch (const std::exception&) {
    // An unreadable page has no title, as one without a header.
  }
  return title;
}

std::string PrintTitle(std::string_view page, const std::string& app_dir) {
  const std::string title = PageTitle(page, app_dir);
  return title.empty() ? Stem(PageFile(page)) : title;
}

std::string HeaderTitle(std::string_view page_text) {
  const std::size_t open = page_text.find("<?");
  if (open == std::string_view::npos) return {};
  const std::size_t close = page_text.find("?>", open + 2);
  if (close == std::string_view::npos) return {};
  const std::string_view header = page_text.substr(open + 2, close - open - 2);
  const std::string lower = base::LowerAscii(header);
  const std::size_t key = lower.find("title");
  if (key == std::string::npos) return {};
  const std::size_t equals = header.find('=', key);
  if (equals == std::string_view::npos) return {};
  // The value ends at ";", or at the header's end or a line break where the
  // ";" was left out.
  std::size_t end = header.find_first_of(";\r\n", equals + 1);
  if (end == std::string_view::npos) end = header.size();
  // Between "title" and "=" only blanks may stand ("TITLE =", not "TITLEBAR=").
  if (!base::Trim(header.substr(key + 5, equals - key - 5)).empty()) return {};
  return Cut(base::Trim(header.substr(equals + 1, end - equals - 1)));
}

std::string ButtonAccessibleName(const TMBut& button, const std::string& app_dir) {
  switch (button.action) {
    case kExit:
      return base::W("Выход");
    case kMute:
      return base::W("Без звука");
    case kVolumeUp:
      return base::W("Громче");
    case kVolumeDown:
      return base::W("Тише");
    case kCopyright:
      return PageName("copyright.html", app_dir);
    case kUpdate:
      return base::W("Обновление");
    case kPrefs:
      return base::W("Настройки");
    case kHelp:
      return PageName("help.html", app_dir);
    case kSearch:
      return base::W("Искать по курсу");
    case kFavoritesAdd:
      return base::W("Добавить в избранное");
    case kFavoritesShow:
      return base::W("Избранное");
    case kHtml:
      return PageName(button.parameter, app_dir);
    case kAvi:
      return Labelled(IsSoundFile(button.parameter) ? "Звук" : "Видео", Stem(button.parameter));
    case kWave:
      return Labelled("Звук", Stem(button.parameter));
    case kSoft:
      return Labelled("Программа", ProgramName(button.parameter));
    default:
      return base::W("Кнопка");
  }
}

std::string MaximizeIconName(bool maximized) { return base::W(maximized ? "Восстановить" : "Развернуть"); }

}  // namespace tavrel::skin
