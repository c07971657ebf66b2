#pragma once

#include <string>

// The large pages the preparation benchmarks run on, written into a course
// folder (created when missing): data/links.html (1 MB, 20,000 links, with
// templates) and data/includes.html (1 MB, about 9,000 include blocks, one in
// three naming a missing file).
namespace tavrel::bench {

std::string LinksPage();
std::string IncludesPage();

// Writes both pages and the files they name below `course`.
void WriteBenchCourse(const std::string& course);

}  // namespace tavrel::bench
