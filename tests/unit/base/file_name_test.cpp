#include "base/file_name.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/cp1251.h"

namespace tavrel::base {
namespace {

TEST(FileStemOf, aTitleBecomesOneNameAnySystemTakes) {
  struct Case {
    std::string title;
    std::string stem;
  };
  const Case cases[] = {
      {W("Части речи: введение"), W("Части речи_ введение")},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"  Present   Simple \t", "Present Simple"},
      {"..hidden", "hidden"},                 // no dot file
      {"end.", "end"},                        // Windows drops a trailing dot
      {std::string("tab\x01\x7F"), "tab__"},  // control characters
      {"..", "Tavrel"},                       // nothing left
      {"", "Tavrel"},
      {" \xA0 ", "Tavrel"},  // no-break spaces are blanks
      {std::string(150, 'x'), std::string(100, 'x')},
      {std::string(99, 'x') + " y", std::string(99, 'x')},  // cut, then trimmed again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileStemOf(c.title, "Tavrel"), c.stem) << ToUtf8(c.title);
  }
}

TEST(FreeFileName, takesTheFirstNumberNotTaken) {
  std::set<std::string> files;
  const auto taken = [&files](const std::string& name) { return files.count(name) > 0; };
  EXPECT_EQ(FreeFileName("Урок", ".pdf", taken), "Урок.pdf");
  files = {"Урок.pdf", "Урок (2).pdf", "Урок (4).pdf"};
  EXPECT_EQ(FreeFileName("Урок", ".pdf", taken), "Урок (3).pdf");
  EXPECT_EQ(FreeFileName("Урок", ".pdf", [](const std::string&) { return true; }), "Урок (1000).pdf");
}

}  // namespace
}  // namespace tavrel::base
