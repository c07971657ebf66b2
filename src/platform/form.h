#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"

// The form model: windows and their controls as core objects. Layout rules
// (anchoring, size limits) live here so they can be tested without a display;
// a platform view mirrors the model and feeds pointer and key events back.
namespace tavrel::platform {

enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};
using Anchors = unsigned;

// Label: one line of text that the user does not edit. Notice: a label that
// assistive technology reads out as a notification whenever it shows. Button:
// a push button showing its text (set it push_button for the keys).
enum class ControlKind { Image, Edit, ComboBox, WebView, Panel, Label, Notice, Button };
enum class Cursor { Arrow, Hand, SizeNWSE };
enum class MouseButton { Left, Right, Middle };

// A control's text font; none = the toolkit's default.
struct Font {
  std::string name;
  int pixel_height = 0;
  std::uint32_t color = 0;  // 0x00BBGGRR
  friend bool operator==(const Font&, const Font&) = default;
};

// The keys the program's windows answer themselves, whatever control has the
// keyboard. The mouse's back and forward buttons come as Back and Forward,
// and a turn of the wheel with Ctrl held as Ctrl+Plus or Ctrl+Minus.
enum class Key {
  Other,
  Backspace,
  Enter,
  Escape,
  Left,
  Right,
  Plus,
  Minus,
  Digit0,
  F,
  N,
  P,
  Q,
  F1,
  F3,
  F10,
  Menu,
  Back,
  Forward,
  Space,
  Home,
  End
};

class Control;

struct KeyStroke {
  Key key = Key::Other;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  // The control with the keyboard focus: an edit, a list or a web view;
  // nullptr for none. A web view reports Backspace only when its page did not
  // take it (no text field of the page has the focus).
  const Control* focus = nullptr;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Form;

class Control final {
 public:
  Control(Form& form, std::string name, ControlKind kind);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }
  Form& form() const { return form_; }

  int tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Setting the position or size (not by anchoring) records the distances
  // that anchoring keeps from then on.
  const Rect& bounds() const { return bounds_; }
  int left() const { return bounds_.left; }
  int top() const { return bounds_.top; }
  int width() const { return bounds_.width; }
  int height() const { return bounds_.height; }
  void SetBounds(Rect bounds);
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  Anchors anchors() const { return anchors_; }
  void SetAnchors(Anchors anchors);

  // Image controls: the picture (shared) and how it is drawn. auto_size
  // controls take the picture's natural size whenever it changes.
  const PictureRef& picture() const { return picture_; }
  void SetPicture(PictureRef picture);
  bool stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool auto_size() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

  bool visible() const { return visible_; }
  void SetVisible(bool visible);

  Cursor cursor() const { return cursor_; }
  void SetCursor(Cursor cursor);

  // What assistive technology is told of the control: its name (Windows-1251)
  // and whether it is a push button. A push button takes the keyboard focus;
  // Enter and Space press it as the left mouse button does.
  const std::string& accessible_name() const { return accessible_name_; }
  bool push_button() const { return push_button_; }
  void SetAccessible(std::string name, bool push_button);

  // Edit and combo box text (Windows-1251).
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int max_length() const { return max_length_; }
  void SetMaxLength(int max_length) { max_length_ = max_length; }

  // 0x00BBGGRR; none = the toolkit's default.
  const std::optional<std::uint32_t>& color() const { return color_; }
  void SetColor(std::optional<std::uint32_t> color);

  const std::optional<Font>& font() const { return font_; }
  void SetFont(std::optional<Font> font);

  // Combo box entries. A combo box is a drop-down list: the user picks an
  // entry and types no text of his own.
  const std::vector<std::string>& items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int item_index() const { return item_index_; }
  void SetItemIndex(int index);
  // Height of each entry of the opened list, in pixels; 0 = the toolkit's.
  int item_height() const { return item_height_; }
  void SetItemHeight(int height);

  // Event handlers, called by the view with control-relative coordinates.
  std::function<void()> on_click;
  std::function<void()> on_double_click;
  std::function<void(MouseButton, int x, int y)> on_mouse_down;
  std::function<void(MouseButton, int x, int y)> on_mouse_up;
  std::function<void(int x, int y)> on_mouse_move;
  std::function<void(char& key)> on_key_press;  // edits and lists; key may be changed or set to 0
  std::function<void()> on_change;              // text or selection changed by the user

  // Called by the form when its client size changes.
  void ApplyAnchors(int parent_width, int parent_height);

  // What another control of the same kind, laid out on another form of the
  // same size, has: bounds, anchoring (the distances it keeps), picture and
  // its drawing, pointer shape, colour and text. Not its visibility, which
  // the program changes as it runs, nor its name, handlers or accessible name.
  void TakeLayoutOf(const Control& other);

 private:
  void UpdateAnchorRules();
  void Changed();
  void SetBoundsInternal(Rect bounds);

  Form& form_;
  std::string name_;
  ControlKind kind_;
  int tag_ = 0;
  Rect bounds_;
  Anchors anchors_ = kAnchorLeft | kAnchorTop;
  PictureRef picture_;
  bool stretch_ = false;
  bool auto_size_ = false;
  bool visible_ = true;
  Cursor cursor_ = Cursor::Arrow;
  std::string accessible_name_;
  bool push_button_ = false;
  std::string text_;
  int max_length_ = 0;
  std::optional<std::uint32_t> color_;
  std::optional<Font> font_;
  std::vector<std::string> items_;
  int item_index_ = -1;
  int item_height_ = 0;

  // What anchoring keeps: the bounds and the parent size when last set.
  Rect origin_;
  int origin_parent_width_ = 0;
  int origin_parent_height_ = 0;
};

/// What a platform view of a form is told. All calls come on the
/// user-interface thread, after the model has changed.
class FormView {
 public:
  virtual ~FormView() = default;
  virtual void FormChanged(Form& form) = 0;  // bounds, title, colour, visibility
  virtual void ControlAdded(Form& form, Control& control) = 0;
  virtual void ControlChanged(Form& form, Control& control) = 0;
  /// The control is about to be destroyed.
  virtual void ControlRemoved(Form& form, Control& control) {
    (void)form;
    (void)control;
  }
  virtual void Minimize(Form& form) = 0;
  /// Starts moving the window with the pointer, as a drag of a title bar.
  virtual void StartSystemMove(Form& form) = 0;
  virtual void Closed(Form& form) = 0;
  /// Gives the control the keyboard focus.
  virtual void FocusControl(Form& form, Control& control) {
    (void)form;
    (void)control;
  }
  /// The order of the keyboard through the form's controls has changed.
  virtual void TabOrderChanged(Form& form) { (void)form; }
  /// The form is being destroyed: the view must not touch it any more.
  virtual void FormDestroyed(Form& form) { (void)form; }
};

// Where a form centred on show goes in a work area, all in the screen's
// logical pixels: centred, but never with its top or left edge outside the
// area, so the header (and with it the close icon's row) can always be
// reached. A form larger than the area starts at its top-left corner and
// keeps its size.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
Point CentredPlacement(const Rect& work_area, int width, int height);

class Form final {
 public:
  explicit Form(std::string name);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }

  void AttachView(FormView* view);
  // A view that goes away before its form; another view stays attached.
  void DetachView(FormView* view);

  const std::string& title() const { return title_; }
  void SetTitle(std::string title);

  // The form's position on screen and client size. The window has no frame,
  // so the client size is the window's size.
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void SetPosition(int left, int top);
  // Kept within the size limits; every control follows by its anchors.
  void SetClientSize(int width, int height);
  void SetBounds(Rect bounds);
  Rect bounds() const { return {left_, top_, width_, height_}; }

  // Size limits; 0 = no limit. A minimum above the current size grows the
  // form at once.
  struct Limits {
    int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    friend bool operator==(const Limits&, const Limits&) = default;
  };
  const Limits& limits() const { return limits_; }
  void SetLimits(Limits limits);

  const std::optional<std::uint32_t>& color() const { return color_; }
  void SetColor(std::optional<std::uint32_t> color);

  // Centred on the screen by the view when first shown.
  bool center_on_show() const { return center_on_show_; }
  void SetCenterOnShow(bool center) { center_on_show_ = center; }

  // An owned form is kept above its owner (and goes with it), not above the
  // windows of other programs. Set before the form is attached to a view.
  Form* owner() const { return owner_; }
  void SetOwner(Form* owner) { owner_ = owner; }

  bool visible() const { return visible_; }
  bool closed() const { return closed_; }
  // The first Show runs on_show before the form becomes visible, so the view
  // shows nothing of what the handler changes until it has returned.
  void Show();
  void Hide();
  void Close();
  void Minimize();
  void StartSystemMove();
  // Gives a control of the form the keyboard focus.
  void Focus(Control& control);

  // The controls Tab moves the keyboard through, in order, wrapping around;
  // F6 moves it between the first of them and the rest. Empty: the view's own
  // order.
  const std::vector<Control*>& tab_order() const { return tab_order_; }
  void SetTabOrder(std::vector<Control*> order);

  std::function<void()> on_show;
  std::function<void()> on_close;
  // A key pressed in any control of the form, before the control sees it;
  // true when the form took it.
  std::function<bool(const KeyStroke&)> on_key_down;

  Control& Add(std::string name, ControlKind kind);
  // The control goes, with its place in the tab order; references to it are
  // invalid from then on.
  void Remove(Control& control);
  Control* Find(const std::string& name);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Called by Control.
  void ControlChanged(Control& control);

 private:
  void Changed();

  std::string name_;
  FormView* view_ = nullptr;
  std::string title_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Limits limits_;
  std::optional<std::uint32_t> color_;
  bool center_on_show_ = false;
  Form* owner_ = nullptr;
  bool visible_ = false;
  bool shown_once_ = false;
  bool in_show_handler_ = false;
  bool closed_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Control*> tab_order_;
};

}  // namespace tavrel::platform
