#pragma once

#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/media_player.h"

class QAudioOutput;
class QVideoFrame;
class QVideoSink;

namespace tavrel::platform::qt {

// The picture of a medium: a child of the panel at the display rectangle,
// so that the panel clips it like any child. The decoded frames are painted
// here, in the window itself; a native video window would ignore the clip.
class VideoSurface final : public QWidget {
  Q_OBJECT

 public:
  explicit VideoSurface(QWidget& panel);

  void Show(const QImage& frame);
  void Clear();
  bool HasPicture() const { return !frame_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage frame_;
};

// The position line over the bottom of the panel, and a sound's name above
// it. It only draws: a click goes through to the panel, whose handler jumps.
class PositionLine final : public QWidget {
  Q_OBJECT

 public:
  explicit PositionLine(QWidget& panel);

  void Show(const MediaLine& line);
  void Clear();
  // A fraction of 0..1 of the line played.
  void SetPlayed(double fraction);
  double played() const { return played_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MediaLine line_;
  double played_ = 0;
};

// The media player of one panel, on Qt Multimedia (GStreamer on Linux).
class QtMediaPlayer final : public QObject, public MediaPlayer {
  Q_OBJECT

 public:
  explicit QtMediaPlayer(QWidget& panel);
  ~QtMediaPlayer() override;
  QtMediaPlayer(const QtMediaPlayer&) = delete;
  QtMediaPlayer& operator=(const QtMediaPlayer&) = delete;

  bool Open(const std::string& path) override;
  void Close() override;
  void SetDisplayRect(const Rect& rect) override;
  void Play() override;
  bool HasPicture() const override;
  void SetPaused(bool paused) override;
  std::int64_t Position() const override;
  std::int64_t Duration() const override;
  void Seek(std::int64_t position_ms) override;
  void ShowLine(const MediaLine& line) override;

  // For tests: the player of the open file (nullptr when none is open) and
  // the widget the frames are painted into.
  QMediaPlayer* player() const { return player_; }
  VideoSurface* surface() const { return surface_; }
  PositionLine* line() const { return line_; }

 private:
  void FrameArrived(const QVideoFrame& frame);
  void ErrorOccurred(QMediaPlayer::Error error, const QString& text);
  void PositionChanged();
  bool WaitUntilLoaded();

  QPointer<VideoSurface> surface_;
  QPointer<PositionLine> line_;
  bool paused_ = false;
  QAudioOutput* audio_ = nullptr;
  // A player and a sink for each file, and a serial number on what they
  // report: a frame or an error of the last file that is still queued when
  // it is closed cannot be taken for the next file's.
  QMediaPlayer* player_ = nullptr;
  unsigned serial_ = 0;
  QString source_;  // for the log
  bool failed_ = false;
};

}  // namespace tavrel::platform::qt
