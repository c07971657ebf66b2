#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavrel::platform::qt {

// The core's Windows-1251 text as a Qt string.
QString ToQString(std::string_view cp1251);

// A Qt string as Windows-1251. A character the code page lacks becomes "?",
// as it does in an edit box of an 8-bit Windows program.
std::string FromQString(const QString& text);

}  // namespace tavrel::platform::qt
