#include "platform/qt/media_player_qt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

#include "platform/qt/control_colour_qt.h"
#include "platform/qt/logging_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

// Long enough for a slow disc; a file that still loads after it plays once
// it has loaded.
constexpr int kLoadTimeoutMs = 10000;

// A progress bar for assistive technology, read as how far the medium has
// played; the keys and the click do the moving.
class PositionLineAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit PositionLineAccessible(PositionLine* line) : QAccessibleWidget(line, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override {
    return static_cast<int>(static_cast<const PositionLine*>(widget())->played() * 100 + 0.5);
  }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* PositionLineAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1StringView(PositionLine::staticMetaObject.className())) return nullptr;
  return new PositionLineAccessible(static_cast<PositionLine*>(object));
}

}  // namespace

VideoSurface::VideoSurface(QWidget& panel) : QWidget(&panel) {
  // The panel's own handlers see the pointer, as if this were not there.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  hide();
}

void VideoSurface::Show(const QImage& frame) {
  frame_ = frame;
  if (!isVisible()) show();
  update();
}

void VideoSurface::Clear() {
  frame_ = QImage();
  hide();
}

void VideoSurface::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  // Stretched to the display rectangle, as the picture of a media player is.
  QPainter painter(this);
  painter.drawImage(rect(), frame_);
}

PositionLine::PositionLine(QWidget& panel) : QWidget(&panel) {
  static const bool installed = [] {
    QAccessible::installFactory(PositionLineAccessibleFactory);
    return true;
  }();
  (void)installed;
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void PositionLine::Show(const MediaLine& line) {
  line_ = line;
  played_ = 0;
  // The whole panel for a sound, whose name stands in its middle; the line
  // alone over a picture.
  if (line.caption.empty()) {
    setGeometry(line.line.left, line.line.top, line.line.width, line.line.height);
  } else {
    setGeometry(parentWidget()->rect());
  }
  setAccessibleName(ToQString(line.name));
  setAccessibleDescription(ToQString(line.caption));
  raise();
  show();
  update();
}

void PositionLine::Clear() {
  line_ = MediaLine();
  played_ = 0;
  hide();
}

void PositionLine::SetPlayed(double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (fraction == played_) return;
  const bool whole_percent = static_cast<int>(fraction * 100) != static_cast<int>(played_ * 100);
  played_ = fraction;
  update();
  if (whole_percent && QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(this, static_cast<int>(fraction * 100 + 0.5));
    QAccessible::updateAccessibility(&event);
  }
}

void PositionLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect bar =
      line_.caption.empty() ? rect() : QRect(line_.line.left, line_.line.top, line_.line.width, line_.line.height);
  const QColor played = ToQColor(line_.played);
  if (!line_.caption.empty()) {
    painter.setPen(played);
    QFont font = painter.font();
    font.setPixelSize(std::max(12, height() / 20));
    painter.setFont(font);
    painter.drawText(rect().adjusted(8, 0, -8, -bar.height()), Qt::AlignCenter | Qt::TextWordWrap,
                     ToQString(line_.caption));
  }
  painter.fillRect(bar, ToQColor(line_.back));
  const int done = static_cast<int>(bar.width() * played_);
  painter.fillRect(QRect(bar.left(), bar.top(), done, bar.height()), played);
}

QtMediaPlayer::QtMediaPlayer(QWidget& panel) : surface_(new VideoSurface(panel)), line_(new PositionLine(panel)) {}

QtMediaPlayer::~QtMediaPlayer() {
  Close();
  // The panel may be gone already; if not, the picture goes with the player.
  delete surface_.data();
  delete line_.data();
}

bool QtMediaPlayer::Open(const std::string& path) {
  Close();
  const QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  const QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) {
    qCInfo(lcMedia) << "cannot open" << file << ": no readable file";
    return false;
  }
  source_ = file;
  failed_ = false;
  const unsigned serial = ++serial_;
  player_ = new QMediaPlayer(this);
  auto* sink = new QVideoSink(player_);
  // Made with the first file: the sound system's start-up costs tens of
  // milliseconds, and every page shown before any medium stops a player.
  if (!audio_) audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  player_->setVideoSink(sink);
  // Frames may come from the decoder's thread: the context object makes the
  // connection queued.
  connect(sink, &QVideoSink::videoFrameChanged, this, [this, serial](const QVideoFrame& frame) {
    if (serial == serial_) FrameArrived(frame);
  });
  connect(player_, &QMediaPlayer::positionChanged, this, [this, serial] {
    if (serial == serial_) PositionChanged();
  });
  connect(player_, &QMediaPlayer::durationChanged, this, [this, serial] {
    if (serial == serial_) PositionChanged();
  });
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [this, serial](QMediaPlayer::Error error, const QString& text) {
            if (serial == serial_) ErrorOccurred(error, text);
          });
  player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  if (!WaitUntilLoaded()) {
    qCInfo(lcMedia) << "cannot open" << file << ": no decoder takes it";
    Close();
    return false;
  }
  return true;
}

// Opening is synchronous, as the media player of the system is: whether the
// file plays is known before the caller goes on. Pointer and key input waits
// meanwhile, so no other handler of the program starts inside this one;
// timers and queued tasks still run, and one of them may close the player.
bool QtMediaPlayer::WaitUntilLoaded() {
  const unsigned serial = serial_;
  QElapsedTimer elapsed;
  elapsed.start();
  while (true) {
    if (serial != serial_ || !player_ || failed_) return false;
    switch (player_->mediaStatus()) {
      case QMediaPlayer::InvalidMedia:
        return false;
      case QMediaPlayer::LoadedMedia:
      case QMediaPlayer::BufferingMedia:
      case QMediaPlayer::BufferedMedia:
      case QMediaPlayer::EndOfMedia:
        return true;
      case QMediaPlayer::NoMedia:
      case QMediaPlayer::LoadingMedia:
      case QMediaPlayer::StalledMedia:
        break;
    }
    if (elapsed.elapsed() > kLoadTimeoutMs) {
      qCInfo(lcMedia) << source_ << "is still loading; it plays once loaded";
      return true;
    }
    QEventLoop wait;
    QTimer::singleShot(5, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
}

void QtMediaPlayer::Close() {
  ++serial_;
  if (player_) {
    player_->stop();
    // The output goes on to the next player.
    player_->setAudioOutput(nullptr);
    delete player_;
    player_ = nullptr;
  }
  if (surface_) surface_->Clear();
  if (line_) line_->Clear();
  paused_ = false;
  source_.clear();
}

void QtMediaPlayer::SetDisplayRect(const Rect& rect) {
  if (surface_) surface_->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

void QtMediaPlayer::Play() {
  paused_ = false;
  if (player_) player_->play();
}

bool QtMediaPlayer::HasPicture() const { return player_ && player_->hasVideo(); }

void QtMediaPlayer::SetPaused(bool paused) {
  paused_ = paused;
  if (!player_) return;
  if (paused) {
    player_->pause();
  } else if (player_->mediaStatus() != QMediaPlayer::EndOfMedia) {
    player_->play();
  }
}

std::int64_t QtMediaPlayer::Position() const { return player_ ? player_->position() : 0; }

std::int64_t QtMediaPlayer::Duration() const { return player_ ? player_->duration() : 0; }

void QtMediaPlayer::Seek(std::int64_t position_ms) {
  if (!player_) return;
  // An ended medium is stopped: it plays again from the place chosen.
  const bool ended = player_->playbackState() == QMediaPlayer::StoppedState;
  player_->setPosition(position_ms);
  if (ended && !paused_) player_->play();
  PositionChanged();
}

void QtMediaPlayer::ShowLine(const MediaLine& line) {
  if (!line_ || !player_) return;
  line_->Show(line);
  PositionChanged();
}

void QtMediaPlayer::PositionChanged() {
  if (!line_ || !player_) return;
  const qint64 duration = player_->duration();
  line_->SetPlayed(duration > 0 ? static_cast<double>(player_->position()) / static_cast<double>(duration) : 0.0);
}

void QtMediaPlayer::FrameArrived(const QVideoFrame& frame) {
  // The end of a medium, or a stop, gives no picture: the last one stays
  // until the player is closed.
  if (!surface_ || !frame.isValid()) return;
  QImage image = frame.toImage();
  if (!image.isNull()) surface_->Show(image);
}

void QtMediaPlayer::ErrorOccurred(QMediaPlayer::Error error, const QString& text) {
  if (error == QMediaPlayer::NoError) return;
  failed_ = true;
  // Nothing is reported: the panel stays as it is, as the system defines it.
  qCInfo(lcMedia) << "media error" << error << "in" << source_ << ":" << text;
}

}  // namespace tavrel::platform::qt
