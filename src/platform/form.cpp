#include "platform/form.h"

#include <algorithm>
#include <utility>

namespace tavrel::platform {

namespace {

// Rounded a * b / c, as the toolkit computes a centre's new place.
int MulDiv(long long a, long long b, long long c) {
  if (c == 0) return static_cast<int>(a);
  long long product = a * b;
  long long half = (product < 0) == (c < 0) ? c / 2 : -c / 2;
  return static_cast<int>((product + half) / c);
}

}  // namespace

Control::Control(Form& form, std::string name, ControlKind kind)
    : form_(form), name_(std::move(name)), kind_(kind) {
  UpdateAnchorRules();
}

void Control::SetBounds(Rect bounds) {
  SetBoundsInternal(bounds);
  UpdateAnchorRules();
}

void Control::SetLeft(int left) { SetBounds({left, bounds_.top, bounds_.width, bounds_.height}); }
void Control::SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }
void Control::SetWidth(int width) { SetBounds({bounds_.left, bounds_.top, width, bounds_.height}); }
void Control::SetHeight(int height) { SetBounds({bounds_.left, bounds_.top, bounds_.width, height}); }

void Control::SetAnchors(Anchors anchors) {
  anchors_ = anchors;
  UpdateAnchorRules();
}

void Control::SetBoundsInternal(Rect bounds) {
  bounds.width = std::max(bounds.width, 0);
  bounds.height = std::max(bounds.height, 0);
  if (bounds == bounds_) return;
  bounds_ = bounds;
  Changed();
}

void Control::UpdateAnchorRules() {
  origin_ = bounds_;
  origin_parent_width_ = form_.width();
  origin_parent_height_ = form_.height();
}

void Control::ApplyAnchors(int parent_width, int parent_height) {
  Rect r = bounds_;
  const int dw = parent_width - origin_parent_width_;
  const int dh = parent_height - origin_parent_height_;

  const bool left = anchors_ & kAnchorLeft, right = anchors_ & kAnchorRight;
  if (left && right) {
    r.left = origin_.left;
    r.width = origin_.width + dw;
  } else if (right) {
    r.left = origin_.left + dw;
  } else if (!left) {
    const int centre = origin_.left + origin_.width / 2;
    r.left = MulDiv(centre, parent_width, origin_parent_width_) - r.width / 2;
  }

  const bool top = anchors_ & kAnchorTop, bottom = anchors_ & kAnchorBottom;
  if (top && bottom) {
    r.top = origin_.top;
    r.height = origin_.height + dh;
  } else if (bottom) {
    r.top = origin_.top + dh;
  } else if (!top) {
    const int centre = origin_.top + origin_.height / 2;
    r.top = MulDiv(centre, parent_height, origin_parent_height_) - r.height / 2;
  }
  SetBoundsInternal(r);
}

void Control::TakeLayoutOf(const Control& other) {
  bounds_ = other.bounds_;
  anchors_ = other.anchors_;
  origin_ = other.origin_;
  origin_parent_width_ = other.origin_parent_width_;
  origin_parent_height_ = other.origin_parent_height_;
  picture_ = other.picture_;
  stretch_ = other.stretch_;
  auto_size_ = other.auto_size_;
  cursor_ = other.cursor_;
  color_ = other.color_;
  text_ = other.text_;
  Changed();
}

void Control::SetPicture(PictureRef picture) {
  picture_ = std::move(picture);
  if (auto_size_) {
    SetBounds({bounds_.left, bounds_.top, picture_ ? picture_->width : 0, picture_ ? picture_->height : 0});
  }
  Changed();
}

void Control::SetStretch(bool stretch) {
  if (stretch_ == stretch) return;
  stretch_ = stretch;
  Changed();
}

void Control::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  if (auto_size_) SetPicture(picture_);
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void Control::SetCursor(Cursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  Changed();
}

void Control::SetText(std::string text) {
  if (max_length_ > 0 && text.size() > static_cast<std::size_t>(max_length_)) {
    text.resize(static_cast<std::size_t>(max_length_));
  }
  if (text_ == text) return;
  text_ = std::move(text);
  Changed();
}

void Control::SetColor(std::optional<std::uint32_t> color) {
  color_ = color;
  Changed();
}

void Control::SetFont(std::optional<Font> font) {
  if (font_ == font) return;
  font_ = std::move(font);
  Changed();
}

void Control::SetItemHeight(int height) {
  if (item_height_ == height) return;
  item_height_ = height;
  Changed();
}

void Control::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (item_index_ >= static_cast<int>(items_.size())) item_index_ = -1;
  Changed();
}

void Control::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (item_index_ == index) return;
  item_index_ = index;
  Changed();
}

void Control::SetAccessible(std::string name, bool push_button) {
  if (accessible_name_ == name && push_button_ == push_button) return;
  accessible_name_ = std::move(name);
  push_button_ = push_button;
  Changed();
}

void Control::Changed() { form_.ControlChanged(*this); }

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  if (view_) view_->FormDestroyed(*this);
}

void Form::AttachView(FormView* view) { view_ = view; }

void Form::DetachView(FormView* view) {
  if (view_ == view) view_ = nullptr;
}

Point CentredPlacement(const Rect& work_area, int width, int height) {
  // Rounded toward the top left, as a centring toolkit does.
  const auto centre = [](int start, int area, int size) {
    const int spare = area - size;
    return spare <= 0 ? start : start + spare / 2;
  };
  return {centre(work_area.left, work_area.width, width), centre(work_area.top, work_area.height, height)};
}

void Form::SetTitle(std::string title) {
  title_ = std::move(title);
  Changed();
}

void Form::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
  Changed();
}

void Form::SetClientSize(int width, int height) {
  if (limits_.min_width > 0) width = std::max(width, limits_.min_width);
  if (limits_.min_height > 0) height = std::max(height, limits_.min_height);
  if (limits_.max_width > 0) width = std::min(width, limits_.max_width);
  if (limits_.max_height > 0) height = std::min(height, limits_.max_height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  for (auto& control : controls_) control->ApplyAnchors(width_, height_);
  Changed();
}

void Form::SetBounds(Rect bounds) {
  left_ = bounds.left;
  top_ = bounds.top;
  SetClientSize(bounds.width, bounds.height);
  Changed();
}

void Form::SetLimits(Limits limits) {
  // A maximum below the minimum would make the form unsizeable: the toolkit
  // raises the maximum to the minimum.
  if (limits.max_width > 0 && limits.max_width < limits.min_width) limits.max_width = limits.min_width;
  if (limits.max_height > 0 && limits.max_height < limits.min_height) {
    limits.max_height = limits.min_height;
  }
  limits_ = limits;
  SetClientSize(width_, height_);
  Changed();
}

void Form::SetColor(std::optional<std::uint32_t> color) {
  color_ = color;
  Changed();
}

void Form::Show() {
  // A Show from inside the show handler is the one already under way.
  if (closed_ || in_show_handler_) return;
  if (!shown_once_) {
    shown_once_ = true;
    if (on_show) {
      // Reset on every way out: a handler that throws must not leave the
      // form unshowable.
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{in_show_handler_};
      in_show_handler_ = true;
      on_show();
    }
    if (closed_) return;
  }
  visible_ = true;
  Changed();
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  Changed();
}

void Form::Close() {
  if (closed_) return;
  closed_ = true;
  visible_ = false;
  if (view_) view_->Closed(*this);
  if (on_close) on_close();
}

void Form::Minimize() {
  if (view_) view_->Minimize(*this);
}

void Form::Focus(Control& control) {
  if (view_) view_->FocusControl(*this, control);
}

void Form::SetTabOrder(std::vector<Control*> order) {
  tab_order_ = std::move(order);
  if (view_) view_->TabOrderChanged(*this);
}

void Form::StartSystemMove() {
  if (view_) view_->StartSystemMove(*this);
}

Control& Form::Add(std::string name, ControlKind kind) {
  controls_.push_back(std::make_unique<Control>(*this, std::move(name), kind));
  Control& control = *controls_.back();
  if (view_) view_->ControlAdded(*this, control);
  return control;
}

void Form::Remove(Control& control) {
  const bool in_order = std::erase(tab_order_, &control) > 0;
  if (view_) view_->ControlRemoved(*this, control);
  std::erase_if(controls_, [&](const std::unique_ptr<Control>& c) { return c.get() == &control; });
  if (in_order && view_) view_->TabOrderChanged(*this);
}

Control* Form::Find(const std::string& name) {
  for (auto& control : controls_) {
    if (control->name() == name) return control.get();
  }
  return nullptr;
}

void Form::ControlChanged(Control& control) {
  if (view_) view_->ControlChanged(*this, control);
}

void Form::Changed() {
  if (view_) view_->FormChanged(*this);
}

}  // namespace tavrel::platform
