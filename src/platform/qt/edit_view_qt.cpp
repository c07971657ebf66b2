#include "platform/qt/edit_view_qt.h"

#include <algorithm>
#include <string_view>

#include "base/cp1251.h"
#include "platform/qt/control_colour_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {
namespace {

constexpr int kNoMaxLength = 32767;

}  // namespace

void SyncEdit(QLineEdit& edit, const Control& control, bool user_editing) {
  edit.setMaxLength(control.max_length() > 0 ? control.max_length() : kNoMaxLength);
  // Compared as Qt text: a character the code page lacks must be replaced
  // on screen too.
  if (const QString text = ToQString(control.text()); edit.text() != text) {
    const int cursor = edit.cursorPosition();
    edit.setText(text);
    // Only a character the code page lacks changes what the user typed.
    if (user_editing) edit.setCursorPosition(std::min<int>(cursor, edit.text().size()));
  }
  ApplyColor(edit, {QPalette::Base}, control.color(), false);
}

std::optional<char> KeyCharacter(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return '\r';
    case Qt::Key_Backspace:
      return '\b';
    case Qt::Key_Escape:
      return '\x1b';
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return std::nullopt;
    default:
      break;
  }
  const QByteArray utf8 = event.text().toUtf8();
  if (utf8.isEmpty()) return std::nullopt;
  const auto cp1251 = base::FromUtf8(std::string_view(utf8.constData(), utf8.size()));
  if (!cp1251 || cp1251->size() != 1 || (*cp1251)[0] == '\x7f') return std::nullopt;
  return (*cp1251)[0];
}

Qt::Key KeyFor(char character) {
  switch (character) {
    case '\r':
      return Qt::Key_Return;
    case '\b':
      return Qt::Key_Backspace;
    case '\x1b':
      return Qt::Key_Escape;
    default:
      return Qt::Key_unknown;
  }
}

}  // namespace tavrel::platform::qt
