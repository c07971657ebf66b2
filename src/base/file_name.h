#pragma once

#include <functional>
#include <string>
#include <string_view>

// Names of files the program offers to make for the learner, from texts of a
// course (a page's title), all Windows-1251.
namespace tavrel::base {

// `text` as one file name without folder: every character a file system or
// Windows refuses in a name (control characters, / \ : * ? " < > |) becomes
// "_", runs of blanks one blank, leading and trailing blanks and dots go, and
// at most 100 bytes stay; `fallback` where nothing is left.
std::string FileStemOf(std::string_view text, std::string_view fallback);

// stem + extension, or where `taken` says so, the first of stem + " (2)" +
// extension, " (3)", ... that is not; " (1000)" when all of those are taken.
std::string FreeFileName(std::string_view stem, std::string_view extension,
                         const std::function<bool(const std::string& name)>& taken);

}  // namespace tavrel::base
