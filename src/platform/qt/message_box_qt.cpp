#include "platform/qt/message_box_qt.h"

#include <QEvent>
#include <QMessageBox>
#include <QObject>

#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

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
  const QMessageBox::StandardButtons qt_buttons =
      buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel;
  QMessageBox box(ToQt(icon), QStringLiteral("Tavrel"), DisplayText(text), qt_buttons);
  // The texts hold file names and page text, never markup.
  box.setTextFormat(Qt::PlainText);
  CloseWatch watch(box);
  box.exec();
  if (watch.closed() || box.clickedButton() == nullptr) return Answer::Closed;
  // Escape clicks the escape button: Cancel, or OK in a box with OK alone, as
  // Windows answers there too. Qt cannot tell that from a click on OK.
  return box.clickedButton() == box.button(QMessageBox::Cancel) ? Answer::Cancel : Answer::Ok;
}

}  // namespace tavrel::platform::qt
