#pragma once

namespace tavrel::platform::qt {

// Qt's own texts (the print, page setup and file dialogs, a text field's
// menu, the web view's menu) in Russian and its number and paper formats
// Russian too, whatever the locale the program was started under: the
// learner meets one language. Call once, after the application object is
// made; false when a translation file is missing.
bool SpeakRussian();

}  // namespace tavrel::platform::qt
