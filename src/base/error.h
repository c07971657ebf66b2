#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tavrel::base {

// An error no operation catches. Its text is Windows-1251, as every text of the
// core, and Russian: the general error report shows it to the learner in a
// box titled "Tavrel". The tool words its own English text from the data the
// subclasses keep.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text_cp1251) : std::runtime_error(text_cp1251) {}
};

// What a file operation was doing when it failed.
enum class IoStep {
  Open,  // opening for reading (or for rewriting, Access::ReadWrite)
  Read,
  TooShort,  // the file holds fewer bytes than its format
  Write,     // any step of an atomic write: temporary file, data, sync, rename
  NotAFile,  // a folder, FIFO, device or socket stands under the name
  Other,     // a text of the caller's own; nothing more is known
};

// A file that is missing, unreadable, too short or cannot be written.
class IoError : public Error {
 public:
  // path: the name as the core built it (Windows-1251). err: the errno of the
  // failed call, 0 for TooShort and NotAFile. size: the bytes the format needs
  // (TooShort only).
  IoError(IoStep step, std::string path, int err, std::size_t size = 0);
  // A text of the caller's own (Windows-1251, Russian). The structured form
  // above lets the tool word it in English; prefer it.
  explicit IoError(const std::string& text_cp1251);

  IoStep step() const { return step_; }
  const std::string& path() const { return path_; }
  int error_number() const { return errno_; }
  std::size_t expected_size() const { return size_; }
  // For a write that failed with "no such file": the folder the file should go
  // into is missing, not the file.
  bool folder_missing() const;

 private:
  IoStep step_;
  std::string path_;
  int errno_;
  std::size_t size_;
};

// A text that is not the number or colour it should be.
class ConvertError : public Error {
 public:
  enum class Kind { Integer, Colour };
  // value: what the author wrote (Windows-1251), whole; the text quotes it cut.
  ConvertError(Kind kind, std::string value);

  Kind kind() const { return kind_; }
  const std::string& value() const { return value_; }

 private:
  Kind kind_;
  std::string value_;
};

}  // namespace tavrel::base
