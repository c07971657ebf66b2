#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

#include "platform/form.h"
#include "platform/qt/error_sink_qt.h"
#include "platform/qt/form_input_qt.h"
#include "platform/qt/form_stacking_qt.h"
#include "platform/qt/form_widgets_qt.h"

class QEvent;
class QWidget;

namespace tavrel::platform::qt {

class PixmapCache;
class QtBrowser;
class QtMediaPlayer;

// The on-screen view of one form: a frameless top-level widget with one child
// widget per control (FormWidgets), placed among the program's windows by
// FormStacking, the user's input fed back by FormInput. It mirrors the model;
// every decision stays in the model.
class QtFormView final : public QObject, public FormView {
 public:
  // owner: the window of the form's owner, already attached; nullptr for none.
  QtFormView(Form& form, PixmapCache& pixmaps, ErrorSink on_error, QWidget* owner = nullptr);
  ~QtFormView() override;
  QtFormView(const QtFormView&) = delete;
  QtFormView& operator=(const QtFormView&) = delete;

  const Form& form() const { return form_; }
  // The form is gone; a new one may be made at its address.
  bool form_gone() const { return form_gone_; }
  QWidget* window() const { return window_.get(); }
  QWidget* WidgetFor(const Control& control) const { return widgets_.WidgetFor(control); }
  QtBrowser* BrowserFor(const Control& control) const { return widgets_.BrowserFor(control); }
  // Made on first use: most panels never play anything.
  QtMediaPlayer* MediaPlayerFor(const Control& control) { return widgets_.MediaPlayerFor(control); }

  void FormChanged(Form& form) override;
  void ControlAdded(Form& form, Control& control) override;
  void ControlChanged(Form& form, Control& control) override;
  void ControlRemoved(Form& form, Control& control) override;
  void Minimize(Form& form) override;
  void StartSystemMove(Form& form) override;
  void Closed(Form& form) override;
  void FocusControl(Form& form, Control& control) override;
  void TabOrderChanged(Form& form) override;
  void FormDestroyed(Form& form) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SyncForm();
  void PushGeometry();
  void WindowGeometryChanged();
  bool WindowEvent(QEvent& event);
  void Run(const std::function<void()>& handler);

  Form& form_;
  ErrorSink on_error_;
  std::unique_ptr<QWidget> window_;
  FormWidgets widgets_;
  FormStacking stacking_;
  FormInput input_;
  std::unique_ptr<QObject> key_watch_;

  bool dying_ = false;
  bool form_gone_ = false;
  bool shown_once_ = false;
  QRect last_seen_;  // the window's geometry as last pushed or reported
};

}  // namespace tavrel::platform::qt
