#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/process.h"

namespace tavrel::pages {

// The text pieces of one pattern file.
struct TDovTemplate {
  std::string unused1;
  std::string unused2;
  std::string prefix;
  std::string postfix;
  std::string pre_odd_row;
  std::string post_odd_row;
  std::string pre_even;
  std::string post_even;
  std::string empty;
  std::string middle;
};

// The key words of the two pattern files, in the order they are tested.
const std::vector<std::string>& FavouritesPatternKeys();
const std::vector<std::string>& SearchPatternKeys();

// Applies one line of a pattern file to the template.
void ApplyPatternLine(const std::string& line, const std::vector<std::string>& keys, TDovTemplate& pattern);

// Reads a pattern file line by line into the template. A missing file is
// reported with the message; OK ends the process with exit code 1, any other
// answer goes on to the read, which fails with an IoError.
void LoadPatternFile(const std::string& file_name, const std::vector<std::string>& keys,
                     const std::string& message, TDovTemplate& pattern, platform::MessageBoxes& boxes,
                     platform::Process& process);

// Both pattern files of the course, favourites first.
void LoadPatternFiles(const std::string& app_dir, TDovTemplate& favourites, TDovTemplate& search,
                      platform::MessageBoxes& boxes, platform::Process& process);

}  // namespace tavrel::pages
