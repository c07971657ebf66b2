#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/form.h"
#include "platform/qt/error_sink_qt.h"

class QWidget;

namespace tavrel::platform::qt {

class PixmapCache;
class QtBrowser;
class QtMediaPlayer;

// The widgets of one form's controls, children of its window stacked in
// creation order. Each mirrors its control; what the user does to a stock
// widget (an edit's text, a list's choice, a button's click) goes back to it.
class FormWidgets final : public QObject {
 public:
  struct Deps {
    QWidget& window;
    PixmapCache& pixmaps;
    ErrorSink on_error;
    // Installed on every widget, to see its input first.
    QObject& event_filter;
    // An image pressed by a screen reader: a press and a release, as by a key.
    std::function<void(Control&)> press;
    // A web view's render widget is there.
    std::function<void()> browser_warmed_up;
  };

  // Model -> view in progress while one is held: the widgets' signals then
  // are not the user's.
  class [[nodiscard]] SyncScope final {
   public:
    explicit SyncScope(int& depth) : depth_(depth) { ++depth_; }
    ~SyncScope() { --depth_; }
    SyncScope(const SyncScope&) = delete;
    SyncScope& operator=(const SyncScope&) = delete;

   private:
    int& depth_;
  };

  explicit FormWidgets(Deps deps);
  ~FormWidgets() override;
  FormWidgets(const FormWidgets&) = delete;
  FormWidgets& operator=(const FormWidgets&) = delete;

  void Create(Control& control);
  void Sync(Control& control);
  // The control is about to go: its widget goes, and nothing of it reaches
  // the control any more.
  void Remove(const Control& control);
  // Qt's tab chain in the form's order.
  void SetTabOrder(const std::vector<Control*>& order);

  SyncScope Syncing() { return SyncScope(syncing_); }
  bool syncing() const { return syncing_ > 0; }

  QWidget* WidgetFor(const Control& control) const;
  // The control whose own widget this is.
  Control* ControlOf(const QObject* widget) const;
  QtBrowser* BrowserFor(const Control& control) const;
  // Made on first use: most panels never play anything.
  QtMediaPlayer* MediaPlayerFor(const Control& control);
  // Before the window goes: a player shows its picture in its panel.
  void DropMediaPlayers();
  const std::unordered_map<const Control*, std::unique_ptr<QtBrowser>>& browsers() const { return browsers_; }

 private:
  void UserEditedText(Control& control, const QString& text);
  void UserSelected(Control& control, int index);
  void Run(const std::function<void()>& handler);

  Deps deps_;
  std::unordered_map<const Control*, QWidget*> widgets_;
  std::unordered_map<const QObject*, Control*> controls_;
  std::unordered_map<const Control*, std::unique_ptr<QtBrowser>> browsers_;
  std::unordered_map<const Control*, std::unique_ptr<QtMediaPlayer>> players_;
  int syncing_ = 0;
  const Control* editing_ = nullptr;
};

}  // namespace tavrel::platform::qt
