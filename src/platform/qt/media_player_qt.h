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

  // For tests: the player of the open file (nullptr when none is open) and
  // the widget the frames are painted into.
  QMediaPlayer* player() const { return player_; }
  VideoSurface* surface() const { return surface_; }

 private:
  void FrameArrived(const QVideoFrame& frame);
  void ErrorOccurred(QMediaPlayer::Error error, const QString& text);
  bool WaitUntilLoaded();

  QPointer<VideoSurface> surface_;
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
