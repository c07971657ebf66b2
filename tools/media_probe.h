#pragma once

#include <memory>
#include <string>

// Whether the installed decoders play a medium: GStreamer's discoverer, the
// library under the program's player.
namespace tavrel::tool {

struct MediaProbe {
  enum class Verdict { Plays, NoLength, NoDecoder };
  Verdict verdict = Verdict::Plays;
  std::string detail;  // for NoDecoder: what is missing, in English
};

class MediaProber final {
 public:
  MediaProber();
  ~MediaProber();
  MediaProber(const MediaProber&) = delete;
  MediaProber& operator=(const MediaProber&) = delete;

  // False where GStreamer or its base plugins are not installed; fault()
  // says what is missing.
  bool ready() const { return ready_; }
  const std::string& fault() const { return fault_; }
  // A regular file, by its native name.
  MediaProbe Probe(const std::string& native);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ready_ = false;
  std::string fault_;
};

}  // namespace tavrel::tool
