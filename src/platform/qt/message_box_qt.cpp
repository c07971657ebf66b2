#include "platform/qt/message_box_qt.h"

#include "platform/qt/logging_qt.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "platform/qt/text_qt.h"

#include <algorithm>

namespace tavrel::platform::qt {

namespace {

constexpr int kExposureWaitMs = 500;

QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Information:
      return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// QMessageBox treats closing the window as a click on its escape button; only
// a close event that arrives before any button was clicked tells them apart.
class CloseWatch final : public QObject {
 public:
  explicit CloseWatch(QMessageBox& box) : box_(box) { box_.installEventFilter(this); }
  bool closed() const { return closed_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &box_ && event->type() == QEvent::Close && box_.clickedButton() == nullptr) {
      closed_ = true;
    }
    return false;
  }

 private:
  QMessageBox& box_;
  bool closed_ = false;
};

bool Shown(const QWidget* widget) { return widget && widget->isVisible() && !widget->isMinimized(); }

// The program's window that is in front now: another box or dialog, else a
// window kept above its owner (the splash), else the active one, else any.
// The box becomes transient for it, so a window manager stacks the box above
// every window of the program.
QWidget* FrontWindow() {
  if (QWidget* modal = QApplication::activeModalWidget(); Shown(modal)) return modal;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (Shown(top) && top->windowType() == Qt::Tool) return top;
  }
  if (QWidget* active = QApplication::activeWindow(); Shown(active)) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (Shown(top) && top->isWindow() && top->windowType() != Qt::ToolTip && top->windowType() != Qt::Popup)
      return top;
  }
  return nullptr;
}

// The window a box is centred on: the program's main window once it is on
// screen (a top-level window that no other window owns), else the work
// area, where the main window and the splash are centred at the start. Not
// the splash itself: under a window manager that reparents, X reports its
// place as the frame's 0,0.
QRect CentreOn() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (Shown(top) && top->windowType() == Qt::Window && !top->isModal() &&
        !top->property("tavrel_owner").isValid() && !qobject_cast<QDialog*>(top))
      return top->geometry();
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Placed by the program, not by Qt's centring on the parent window (the
// splash, or any window in front), which put the box in the screen's corner
// under a window manager. Placed once its size is known (the box sizes
// itself in its show event) and before it is mapped.
class CentredMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QRect on = CentreOn();
    if (on.isEmpty()) return;
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(on.center());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // Never with its title outside the work area.
      const QRect area = screen->availableGeometry();
      placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
      placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    }
    move(placed.topLeft());
  }
};

// Without a window manager nothing stacks or focuses a new window: raise the
// box and give it the keyboard once it is on screen (focusing an unmapped
// window fails), from inside its own event loop. A window manager gets the
// same requests and honours them.
class BringForward final : public QObject {
 public:
  explicit BringForward(QMessageBox& box) : box_(box) {
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    poll_.start(kPollMs);
  }

 private:
  void Poll() {
    const QWindow* handle = box_.windowHandle();
    const bool exposed = handle && handle->isExposed();
    if (!exposed && ++polls_ * kPollMs < kExposureWaitMs) return;
    poll_.stop();
    box_.raise();
    box_.activateWindow();
  }

  static constexpr int kPollMs = 10;
  QMessageBox& box_;
  QTimer poll_;
  int polls_ = 0;
};

}  // namespace

QString QtMessageBoxes::DisplayText(const std::string& text) const {
  if (system_folder_.empty()) return ToQString(text);
  QString out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(system_folder_, from)) != std::string::npos;) {
    out += ToQString(std::string_view(text).substr(from, at - from));
    out += QString::fromUtf8(system_folder_.data(), static_cast<qsizetype>(system_folder_.size()));
    from = at + system_folder_.size();
  }
  out += ToQString(std::string_view(text).substr(from));
  return out;
}

Answer QtMessageBoxes::Show(Icon icon, Buttons buttons, const std::string& text) {
  const QMessageBox::StandardButtons qt_buttons = buttons == Buttons::Ok ? QMessageBox::Ok
                                                  : buttons == Buttons::OkCancel
                                                      ? QMessageBox::Ok | QMessageBox::Cancel
                                                      : QMessageBox::Yes | QMessageBox::No;
  // For tests and support, who cannot read a box off the screen.
  qCInfo(lcMessages).noquote() << DisplayText(text);
  CentredMessageBox box(ToQt(icon), QStringLiteral("Tavrel"), DisplayText(text), qt_buttons, FrontWindow());
  // The program's own words, whatever translation Qt has.
  for (const auto& [button, answer] :
       {std::pair{QMessageBox::Ok, Answer::Ok}, std::pair{QMessageBox::Cancel, Answer::Cancel},
        std::pair{QMessageBox::Yes, Answer::Yes}, std::pair{QMessageBox::No, Answer::No}}) {
    if (QAbstractButton* b = box.button(button)) b->setText(ToQString(ButtonText(answer)));
  }
  // The picture says what kind of message it is; a screen reader says it too.
  if (auto* picture = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
    picture->setAccessibleName(ToQString(IconAccessibleName(icon)));
  }
  box.setWindowModality(Qt::ApplicationModal);
  // The texts hold file names and page text, never markup.
  box.setTextFormat(Qt::PlainText);
  CloseWatch watch(box);
  BringForward forward(box);
  box.exec();
  if (watch.closed() || box.clickedButton() == nullptr) return Answer::Closed;
  // Escape clicks the escape button: Cancel, No, or OK in a box with OK
  // alone, as Windows answers there too. Qt cannot tell that from a click.
  if (buttons == Buttons::YesNo)
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
  return box.clickedButton() == box.button(QMessageBox::Cancel) ? Answer::Cancel : Answer::Ok;
}

}  // namespace tavrel::platform::qt
