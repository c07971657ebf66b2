#pragma once

#include "platform/folder_chooser.h"

namespace tavrel::platform::qt {

// Qt's own folder dialog, not the desktop's: it looks and answers the same
// everywhere, and its texts are Qt's, in Russian once SpeakRussian has run.
class QtFolderChooser final : public FolderChooser {
 public:
  std::optional<std::string> Choose(const std::string& title, const std::string& start) override;
};

}  // namespace tavrel::platform::qt
