#pragma once

#include <string>

#include "platform/form.h"

namespace tavrel::platform {

/// The media player of a Panel control: one sound or video file at a time,
/// its picture drawn inside the panel and clipped by it. It raises no events:
/// the end of a medium changes nothing, and a video's last picture stays.
class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;

  /// Opens a file for playing, closing what was open. Returns once the file
  /// is loaded and its kind is known.
  /// @param path native file name; it is only read, never run
  /// @return false when the file cannot be opened or no decoder takes it
  virtual bool Open(const std::string& path) = 0;

  /// Stops playing and releases the file; nothing happens when none is open.
  virtual void Close() = 0;

  /// Where the picture goes, in the panel's pixels: it is scaled to the
  /// rectangle, which may reach beyond the panel on every side.
  virtual void SetDisplayRect(const Rect& rect) = 0;

  /// Starts playing the open file and returns at once.
  virtual void Play() = 0;
};

}  // namespace tavrel::platform
