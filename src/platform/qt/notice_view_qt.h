#pragma once

#include <QLabel>

// The notice kind of control: a label that assistive technology takes for a
// notification, so that a screen reader reads it out when it shows, wherever
// the keyboard is.
namespace tavrel::platform::qt {

class NoticeLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit NoticeLabel(QWidget* parent);
};

}  // namespace tavrel::platform::qt
