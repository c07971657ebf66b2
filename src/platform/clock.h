#pragma once

#include <string>

namespace tavrel::platform {

/// The date and time as the user's regional settings write them.
class Clock {
 public:
  virtual ~Clock() = default;
  /// The current date in the regional short date format, one blank, the
  /// current time in the regional long time format; Windows-1251, with "?"
  /// for a character the code page lacks. Not cut to any length.
  virtual std::string LocalDateTimeText() = 0;
};

}  // namespace tavrel::platform
