#pragma once

#include <cstdint>
#include <string>

#include "platform/form.h"

namespace tavrel::platform {

/// The line along the bottom of the panel that shows how far a medium has
/// played, and for a sound the name of what plays above it.
struct MediaLine {
  Rect line;                 ///< in the panel's pixels
  std::uint32_t back = 0;    ///< 0x00BBGGRR: the part still to play
  std::uint32_t played = 0;  ///< 0x00BBGGRR: the part played, and the caption
  std::string caption;       ///< Windows-1251; empty: none (a video's picture)
  std::string name;          ///< Windows-1251: what a screen reader says of the line
};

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

  /// The open medium has a picture (a video), not only sound.
  virtual bool HasPicture() const = 0;

  /// Holds the medium where it is, or lets it play on from there.
  virtual void SetPaused(bool paused) = 0;

  /// Where the open medium stands and how long it is, in milliseconds; 0
  /// when nothing is open or the length is not known yet.
  virtual std::int64_t Position() const = 0;
  virtual std::int64_t Duration() const = 0;

  /// Goes to a place of the open medium; a medium that has ended plays on
  /// from there unless it is paused.
  virtual void Seek(std::int64_t position_ms) = 0;

  /// Shows the position line over the panel, its played part kept in step
  /// with the medium, until the player is closed.
  virtual void ShowLine(const MediaLine& line) = 0;
};

}  // namespace tavrel::platform
