#include "base/error.h"

#include <cerrno>
#include <cstring>

#include "base/cp1251.h"
#include "base/message_text.h"
#include "base/path.h"

namespace tavrel::base {
namespace {

// The reason part of a message, in Russian: strerror() follows the user's
// locale and may answer in UTF-8, which a Windows-1251 message cannot carry.
std::string Reason(IoStep step, int err) {
  switch (err) {
    case ENOENT:
      return W(step == IoStep::Write ? "папка не найдена" : "файл не найден");
    case ENOTDIR:
      return W("часть пути не является папкой");
    case EACCES:
    case EPERM:
      return W("нет доступа");
    case EISDIR:
      return W("это папка");
    case ENOSPC:
      return W("нет места на диске");
    case EDQUOT:
      return W("превышена квота диска");
    case EROFS:
      return W("диск только для чтения");
    case EFBIG:
      return W("файл слишком велик");
    case ENAMETOOLONG:
      return W("слишком длинное имя");
    case ELOOP:
      return W("слишком много символических ссылок");
    case EMFILE:
    case ENFILE:
      return W("открыто слишком много файлов");
    case ENOMEM:
      return W("недостаточно памяти");
    case EBUSY:
    case ETXTBSY:
      return W("файл занят");
    case EIO:
      return W("ошибка ввода-вывода");
    default:
      break;
  }
  return W("системная ошибка ") + std::to_string(err);
}

std::string IoText(IoStep step, const std::string& path, int err, std::size_t size) {
  const std::string shown = CutPathForMessage(DisplayPath(path), kPathQuoteLimit);
  switch (step) {
    case IoStep::Open:
      return W("Не удалось открыть файл ") + shown + ": " + Reason(step, err);
    case IoStep::Read:
      return W("Не удалось прочитать файл ") + shown + ": " + Reason(step, err);
    case IoStep::TooShort:
      return W("Файл ") + shown + W(" короче ") + std::to_string(size) + W(" байт");
    case IoStep::Write:
      return W("Не удалось записать файл ") + shown + ": " + Reason(step, err);
    case IoStep::NotAFile:
      return W("Не удалось открыть файл ") + shown + ": " + (err == EISDIR ? Reason(step, err) : W("это не файл"));
    case IoStep::Other:
      break;
  }
  return shown;
}

std::string ConvertText(ConvertError::Kind kind, const std::string& value) {
  const std::string quoted = "'" + CutForMessage(value) + "'";
  if (kind == ConvertError::Kind::Colour) {
    return W("Значение ") + quoted + W(" не является цветом: нужны шесть шестнадцатеричных цифр RRGGBB");
  }
  return W("Значение ") + quoted + W(" не является целым числом");
}

}  // namespace

IoError::IoError(IoStep step, std::string path, int err, std::size_t size)
    : Error(IoText(step, path, err, size)), step_(step), path_(std::move(path)), errno_(err), size_(size) {}

IoError::IoError(const std::string& text_cp1251) : Error(text_cp1251), step_(IoStep::Other), errno_(0), size_(0) {}

bool IoError::folder_missing() const { return step_ == IoStep::Write && errno_ == ENOENT; }

ConvertError::ConvertError(Kind kind, std::string value)
    : Error(ConvertText(kind, value)), kind_(kind), value_(std::move(value)) {}

}  // namespace tavrel::base
