#pragma once

#include <optional>
#include <string>

namespace tavrel::platform {

/// The toolkit's own dialog for picking a folder.
class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  /// Shows the dialog modally and waits for the user.
  /// @param title Windows-1251
  /// @param start the folder shown first, as the system spells it
  /// @return the folder picked, as the system spells it; nothing when the
  ///         user cancelled or closed the dialog.
  virtual std::optional<std::string> Choose(const std::string& title, const std::string& start) = 0;
};

}  // namespace tavrel::platform
