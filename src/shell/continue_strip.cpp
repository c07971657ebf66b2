#include "shell/continue_strip.h"

#include <algorithm>

#include "base/cp1251.h"
#include "shell/medium_shift.h"

namespace tavrel::shell {

namespace {

constexpr int kMargin = 4;
constexpr int kGoWidth = 110;
constexpr int kCloseWidth = 28;

}  // namespace

void ContinueStrip::Attach() {
  if (bar_) return;
  bar_ = &d_.main_form.Add("continue_bar", platform::ControlKind::Panel);
  text_ = &d_.main_form.Add("continue_text", platform::ControlKind::Notice);
  go_ = &d_.main_form.Add("continue_go", platform::ControlKind::Button);
  close_ = &d_.main_form.Add("continue_close", platform::ControlKind::Button);
  for (platform::Control* c : {bar_, text_, go_, close_}) c->SetVisible(false);
  go_->SetText(base::W("Продолжить"));
  go_->SetAccessible(base::W("Продолжить"), true);
  // "×" has no Windows-1251 form, which every text of the core is in.
  close_->SetText("x");
  close_->SetAccessible(base::W("Закрыть"), true);
  go_->on_click = [this] { Continue(); };
  close_->on_click = [this] { Close(); };
}

void ContinueStrip::Place() {
  const platform::Control* browser = d_.main_form.Find("datacenter");
  const platform::Control* searcher = d_.main_form.Find("searcher");
  const platform::Rect area =
      browser ? BrowserOnScreen(browser->bounds()) : platform::Rect{0, 0, d_.main_form.width(), 0};
  const int left = area.left;
  const int top = area.top + std::max(area.height - kHeight, 0);
  const int inner = top + (kHeight - 22) / 2;
  const int close_left = left + std::max(area.width - kMargin - kCloseWidth, 0);
  const int go_left = std::max(close_left - kMargin - kGoWidth, left);
  bar_->SetBounds({left, top, area.width, kHeight});
  text_->SetBounds({left + kMargin, inner, std::max(go_left - left - 2 * kMargin, 0), 22});
  go_->SetBounds({go_left, inner, kGoWidth, 22});
  close_->SetBounds({close_left, inner, kCloseWidth, 22});
  bar_->SetAnchors(platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom);
  text_->SetAnchors(platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom);
  go_->SetAnchors(platform::kAnchorRight | platform::kAnchorBottom);
  close_->SetAnchors(platform::kAnchorRight | platform::kAnchorBottom);
  const auto color = searcher ? searcher->color() : std::nullopt;
  const auto font = searcher ? searcher->font() : std::nullopt;
  for (platform::Control* c : {bar_, text_, go_, close_}) {
    c->SetColor(color);
    if (c == text_) c->SetFont(font);
  }
}

void ContinueStrip::Offer(const std::string& title, std::function<void()> go) {
  if (!bar_) return;
  go_action_ = std::move(go);
  const std::string text = base::W("Продолжить чтение: «") + title + base::W("»");
  text_->SetText(text);
  text_->SetAccessible(text, false);
  Place();
  open_ = true;
  for (platform::Control* c : {bar_, text_, go_, close_}) c->SetVisible(true);
  TakeKeyboard();
}

void ContinueStrip::TakeKeyboard() {
  if (open_) d_.main_form.Focus(*go_);
}

void ContinueStrip::Continue() {
  if (!open_) return;
  std::function<void()> go = std::move(go_action_);
  Close();
  if (go) go();
}

void ContinueStrip::Close() {
  if (!open_) return;
  open_ = false;
  go_action_ = nullptr;
  for (platform::Control* c : {bar_, text_, go_, close_}) c->SetVisible(false);
  if (platform::Control* browser = d_.main_form.Find("datacenter")) d_.main_form.Focus(*browser);
}

void ContinueStrip::BrowserMoved() {
  if (open_) Place();
}

bool ContinueStrip::Holds(const platform::Control* control) const {
  return control && (control == bar_ || control == text_ || control == go_ || control == close_);
}

}  // namespace tavrel::shell
