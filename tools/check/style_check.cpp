#include "check/style_check.h"

#include <exception>
#include <optional>
#include <string>

#include "base/cp1251.h"
#include "base/text.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

void CheckSheetLink(CheckContext& c, const std::string& file, std::size_t line, const std::string& folder,
                    const std::string& value) {
  const std::string lv = base::LowerAscii(value);
  if (lv.empty() || lv.starts_with("data:") || lv.starts_with('#')) return;
  const std::string link = "url " + Name(value);
  if (lv.find(':') != std::string::npos || lv.starts_with("//")) {
    c.out().Error(file, line, link + " is an address the program does not load: the page shows nothing there");
    return;
  }
  const std::string address = EngineAddress(value);
  const std::string name = address.substr(0, address.find_first_of("?#"));
  // As written, for naming it; where it leads is the program's look-up.
  const auto normal = name.starts_with('/') ? std::nullopt : Normalise(folder + "/" + name);
  const Target target = name.starts_with('/') ? Target{Reach::Outside, {}} : c.files.Locate(folder + "/" + name);
  const std::string leads = normal ? link + " leads to " + Name(base::ReplaceAll(*normal, "/", "\\")) : link;
  switch (target.reach) {
    case Reach::File:
      if (DiffersInCase(target.found, normal)) {
        c.out().Warning(file, line,
                        link + " differs in letter case from " + Name(target.found) +
                            " on disk: the program finds it, other tools do not");
      }
      break;
    case Reach::Outside:
      c.out().Error(file, line, link + " leads outside the course folder: the page shows nothing there");
      break;
    case Reach::Folder:
      c.out().Error(file, line, link + " names a folder, not a file");
      break;
    case Reach::NotAFile:
      c.out().Error(file, line, leads + ", which is not a file");
      break;
    case Reach::Missing:
      c.out().Error(file, line, leads + ", which does not exist");
      break;
  }
}

}  // namespace

// data\style.css is the sheet the pages link; the links inside every sheet
// are followed as the web view follows them: from the sheet's own folder,
// or from data\ for a text style's sheet, which is copied there.
void CheckStyleSheets(CheckContext& c) {
  c.findings.kind = "style sheet";
  if (!c.files.FindFile("data/style.css")) {
    c.out().Error(
        "data/style.css", 1,
        "missing: pages that link it show unstyled until the learner picks a text style in the settings; "
        "ship a copy of the first text style's normal sheet");
  }
  for (const std::string& file : c.files.files()) {
    if (file.size() < 9 || base::LowerAscii(file.substr(file.size() - 4)) != ".css") continue;
    const std::string lower_name = base::Lower1251(file);
    if (!lower_name.starts_with("data/")) continue;
    const std::optional<Text> read = ReadOrReport(c, file);
    if (!read) continue;
    const Text& t = *read;
    const bool copied = c.text_style_sheets.count(lower_name) != 0 || lower_name == "data/style.css";
    const std::string folder = copied ? "data" : file.substr(0, file.rfind('/'));
    CheckUrls(c, file, t, base::LowerAscii(t.text), 0, t.text.size(), folder);
  }
}

// The url() links between from and to, each counted from folder.
void CheckUrls(CheckContext& c, const std::string& file, const Text& t, const std::string& lower, std::size_t from,
               std::size_t to, const std::string& folder) {
  for (std::size_t at = lower.find("url(", from); at != std::string::npos && at < to;
       at = lower.find("url(", at + 4)) {
    const std::size_t end = lower.find(')', at);
    if (end == std::string::npos || end > to) break;
    std::string value = base::Trim(t.text.substr(at + 4, end - at - 4));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = base::Trim(value.substr(1, value.size() - 2));
    }
    CheckSheetLink(c, file, t.LineOf(at), folder, value);
  }
}

}  // namespace tavrel::tool
