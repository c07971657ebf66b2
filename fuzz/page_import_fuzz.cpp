// A page from elsewhere as build makes it into the program's form: any
// bytes, as a page of a sub-folder, as an include and as the other text
// files of a course.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "authoring/page_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel::authoring;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Role role : {Role::Page, Role::Fragment}) {
    try {
      ImportPage(text, "guide/part/page.html", role);
    } catch (const ImportError&) {
    }
  }
  for (const TextKind kind : {TextKind::Plain, TextKind::StyleSheet, TextKind::HtmlPieces}) {
    try {
      EncodeText(text, kind);
    } catch (const ImportError&) {
    }
  }
  return 0;
}
