#include "platform/qt/form_widgets_qt.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWebEngineView>
#include <QWidget>
#include <initializer_list>

#include "platform/qt/browser_qt.h"
#include "platform/qt/combo_view_qt.h"
#include "platform/qt/control_colour_qt.h"
#include "platform/qt/edit_view_qt.h"
#include "platform/qt/image_view_qt.h"
#include "platform/qt/media_player_qt.h"
#include "platform/qt/notice_view_qt.h"
#include "platform/qt/pixmap_cache_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

FormWidgets::FormWidgets(Deps deps) : deps_(std::move(deps)) {}

FormWidgets::~FormWidgets() = default;

QWidget* FormWidgets::WidgetFor(const Control& control) const {
  const auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

Control* FormWidgets::ControlOf(const QObject* widget) const {
  const auto it = controls_.find(widget);
  return it == controls_.end() ? nullptr : it->second;
}

QtBrowser* FormWidgets::BrowserFor(const Control& control) const {
  const auto it = browsers_.find(&control);
  return it == browsers_.end() ? nullptr : it->second.get();
}

QtMediaPlayer* FormWidgets::MediaPlayerFor(const Control& control) {
  if (control.kind() != ControlKind::Panel) return nullptr;
  QWidget* panel = WidgetFor(control);
  if (!panel) return nullptr;
  auto& player = players_[&control];
  if (!player) player = std::make_unique<QtMediaPlayer>(*panel);
  return player.get();
}

void FormWidgets::DropMediaPlayers() { players_.clear(); }

void FormWidgets::Run(const std::function<void()>& handler) { RunGuarded(deps_.on_error, handler); }

void FormWidgets::Create(Control& control) {
  if (widgets_.count(&control)) return;
  QWidget* const window = &deps_.window;
  QWidget* widget = nullptr;
  switch (control.kind()) {
    case ControlKind::Image: {
      auto* image = new ImageWidget(window);
      image->on_press = [this, &control] {
        if (deps_.press) deps_.press(control);
      };
      widget = image;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(window);
      connect(edit, &QLineEdit::textEdited, this,
              [this, &control](const QString& text) { UserEditedText(control, text); });
      widget = edit;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = CreateComboBox(window);
      connect(combo, &QComboBox::currentIndexChanged, this,
              [this, &control](int index) { UserSelected(control, index); });
      widget = combo;
      break;
    }
    case ControlKind::WebView: {
      auto* view = new QWebEngineView(window);
      auto& browser = browsers_[&control];
      browser = std::make_unique<QtBrowser>(*view, deps_.on_error);
      browser->on_warmed_up = [this] {
        if (deps_.browser_warmed_up) deps_.browser_warmed_up();
      };
      widget = view;
      break;
    }
    case ControlKind::Panel:
      widget = new QWidget(window);
      break;
    case ControlKind::Label:
      widget = new QLabel(window);
      break;
    case ControlKind::Notice:
      widget = new NoticeLabel(window);
      break;
    case ControlKind::Button: {
      auto* button = new QPushButton(window);
      // Reached by the keyboard only, as the skin's buttons: a click keeps
      // the focus where it was. Pointer and screen reader click alike.
      button->setFocusPolicy(Qt::TabFocus);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, &control] {
        if (auto handler = control.on_click) Run(handler);
      });
      widget = button;
      break;
    }
  }
  if (!widget) return;
  // Pointer moves are reported with no button held, too.
  widget->setMouseTracking(true);
  widget->installEventFilter(&deps_.event_filter);
  widget->raise();
  widgets_[&control] = widget;
  controls_[widget] = &control;
  Sync(control);
}

void FormWidgets::Remove(const Control& control) {
  if (editing_ == &control) editing_ = nullptr;
  players_.erase(&control);
  browsers_.erase(&control);
  const auto it = widgets_.find(&control);
  if (it == widgets_.end()) return;
  QWidget* widget = it->second;
  widgets_.erase(it);
  controls_.erase(widget);
  widget->removeEventFilter(&deps_.event_filter);
  QObject::disconnect(widget, nullptr, this, nullptr);
  if (auto* image = qobject_cast<ImageWidget*>(widget)) image->on_press = nullptr;
  widget->hide();
  // Later: the control may go from within an event its widget is handling.
  widget->deleteLater();
}

void FormWidgets::Sync(Control& control) {
  QWidget* widget = WidgetFor(control);
  if (!widget) return;
  const SyncScope scope = Syncing();
  const Rect& b = control.bounds();
  const QRect bounds(b.left, b.top, b.width, b.height);
  if (widget->geometry() != bounds) widget->setGeometry(bounds);
  switch (control.cursor()) {
    case Cursor::Arrow:
      // The default: an edit box keeps its text cursor.
      if (control.kind() == ControlKind::Edit) {
        widget->setCursor(Qt::IBeamCursor);
      } else {
        widget->unsetCursor();
      }
      break;
    case Cursor::Hand:
      widget->setCursor(Qt::PointingHandCursor);
      break;
    case Cursor::SizeNWSE:
      widget->setCursor(Qt::SizeFDiagCursor);
      break;
  }
  switch (control.kind()) {
    case ControlKind::Image:
      SyncImage(*static_cast<ImageWidget*>(widget), control, deps_.pixmaps);
      break;
    case ControlKind::Edit:
      SyncEdit(*static_cast<QLineEdit*>(widget), control, editing_ == &control);
      break;
    case ControlKind::ComboBox:
      SyncComboBox(*static_cast<QComboBox*>(widget), control);
      break;
    case ControlKind::Panel:
      ApplyColor(*widget, {QPalette::Window}, control.color(), true);
      break;
    case ControlKind::Button: {
      auto* button = static_cast<QPushButton*>(widget);
      button->setText(ToQString(control.text()));
      ApplyColor(*button, {QPalette::Button, QPalette::Window}, control.color(), true);
      break;
    }
    case ControlKind::Label:
    case ControlKind::Notice: {
      auto* label = static_cast<QLabel*>(widget);
      label->setTextFormat(Qt::PlainText);
      label->setText(ToQString(control.text()));
      ApplyColor(*label, {QPalette::Window}, control.color(), true);
      if (const auto& font = control.font()) {
        QFont qfont(ToQString(font->name));
        if (font->pixel_height > 0) qfont.setPixelSize(font->pixel_height);
        label->setFont(qfont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ToQColor(font->color));
        label->setPalette(palette);
      } else {
        label->setFont(QFont());
      }
      break;
    }
    case ControlKind::WebView:
      break;
  }
  if (control.kind() != ControlKind::Image) {
    const QString name = ToQString(control.accessible_name());
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
  }
  widget->setVisible(control.visible());
}

void FormWidgets::SetTabOrder(const std::vector<Control*>& order) {
  // Qt's chain is circular over the whole window: putting the order's
  // controls one after another is enough, as nothing else takes the
  // keyboard by Tab.
  QWidget* previous = nullptr;
  for (Control* control : order) {
    QWidget* widget = control ? WidgetFor(*control) : nullptr;
    if (!widget) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void FormWidgets::UserEditedText(Control& control, const QString& text) {
  if (syncing()) return;
  editing_ = &control;
  Run([&] {
    control.SetText(FromQString(text));
    if (auto handler = control.on_change) handler();
  });
  editing_ = nullptr;
}

void FormWidgets::UserSelected(Control& control, int index) {
  if (syncing()) return;
  Run([&] {
    control.SetItemIndex(index);
    if (control.item_index() >= 0) control.SetText(control.items()[control.item_index()]);
    if (auto handler = control.on_change) handler();
  });
}

}  // namespace tavrel::platform::qt
