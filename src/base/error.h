#pragma once

#include <stdexcept>
#include <string>

namespace tavrel::base {

// An error no operation catches. Its text is Windows-1251, as every text of the
// core; the general error report shows it in a box titled "Tavrel".
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text_cp1251) : std::runtime_error(text_cp1251) {}
};

// A file that is missing, unreadable, too short or cannot be written.
class IoError : public Error {
 public:
  using Error::Error;
};

// A text that is not the number it should be. The text names the value.
class ConvertError : public Error {
 public:
  using Error::Error;
};

}  // namespace tavrel::base
