#pragma once

#include <optional>
#include <string>

#include "check/check_context.h"
#include "skin/skin_library.h"

// skin.dll and settings.cfg as the start-up reads them: every line through
// the main window's own handlers, every picture, page, medium and program a
// line names, and then the window as the layout pass leaves it.
namespace tavrel::tool {

// Read beside the listing of the course: nothing before it needs the
// listing. Nothing when there is no skin.dll.
std::optional<skin::SkinArchive> ParseSkin(const std::string& app_dir);

// Keeps the pictures for the look-ups of the settings.
void ReadSkin(CheckContext& c, const std::optional<skin::SkinArchive>& parsed);

void CheckConfiguration(CheckContext& c);

}  // namespace tavrel::tool
