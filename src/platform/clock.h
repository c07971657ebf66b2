#pragma once

namespace tavrel::platform {

/// A moment on the local wall clock.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

/// The local date and time.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Now, in the user's time zone.
  virtual LocalTime Now() = 0;
};

}  // namespace tavrel::platform
