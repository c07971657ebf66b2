#pragma once

#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

#include "platform/form.h"

// The single-line edit kind of control and its keys.
namespace tavrel::platform::qt {

// Text, length limit and colour from the model. user_editing: the change
// comes from the user's own typing, whose cursor stays where it was.
void SyncEdit(QLineEdit& edit, const Control& control, bool user_editing);

// The character a key gives in an 8-bit Windows program; none for keys that
// make no character there (arrows, Delete, function keys).
std::optional<char> KeyCharacter(const QKeyEvent& event);

// The key that types a control character a handler put in place of another.
Qt::Key KeyFor(char character);

}  // namespace tavrel::platform::qt
