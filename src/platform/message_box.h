#pragma once

#include <string>

namespace tavrel::platform {

enum class Icon { Error, Warning, Information };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No, Closed };

/// The words a box shows on its buttons and a screen reader says for its
/// picture, Windows-1251: "ОК", "Отмена", "Да", "Нет" ("" for Closed);
/// "Ошибка", "Предупреждение", "Сведения".
std::string ButtonText(Answer answer);
std::string IconAccessibleName(Icon icon);

/// Modal message boxes, all titled "Tavrel".
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  /// Shows the box and waits for the user.
  /// @param text Windows-1251; a "\n" starts a new line.
  /// @return the button pressed (Ok, Cancel, Yes, No), Closed when the box was
  ///         dismissed without a button (window closed).
  virtual Answer Show(Icon icon, Buttons buttons, const std::string& text) = 0;
};

}  // namespace tavrel::platform
