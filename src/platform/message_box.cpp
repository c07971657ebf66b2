#include "platform/message_box.h"

#include "base/cp1251.h"

namespace tavrel::platform {

std::string ButtonText(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return base::W("ОК");
    case Answer::Cancel:
      return base::W("Отмена");
    case Answer::Yes:
      return base::W("Да");
    case Answer::No:
      return base::W("Нет");
    case Answer::Closed:
      break;
  }
  return {};
}

std::string IconAccessibleName(Icon icon) {
  switch (icon) {
    case Icon::Error:
      return base::W("Ошибка");
    case Icon::Warning:
      return base::W("Предупреждение");
    case Icon::Information:
      return base::W("Сведения");
  }
  return {};
}

}  // namespace tavrel::platform
