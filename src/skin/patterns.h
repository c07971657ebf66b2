#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/process.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// The key words of the two pattern files, in the order they are tested.
const std::vector<std::string>& FavouritesPatternKeys();
const std::vector<std::string>& SearchPatternKeys();

// Applies one line of a pattern file to the template.
void ApplyPatternLine(const std::string& line, const std::vector<std::string>& keys,
                      TDovTemplate& pattern);

// Reads a pattern file line by line into the template. A missing file is
// reported with the message; OK ends the process with exit code 1, any other
// answer goes on to the read, which fails with an IoError.
void LoadPatternFile(const std::string& file_name, const std::vector<std::string>& keys,
                     const std::string& message, TDovTemplate& pattern,
                     platform::MessageBoxes& boxes, platform::Process& process);

// Both pattern files of the course, favourites first.
void LoadPatternFiles(const std::string& app_dir, SkinState& state, platform::MessageBoxes& boxes,
                      platform::Process& process);

}  // namespace tavrel::skin
