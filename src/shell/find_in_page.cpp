#include "shell/find_in_page.h"

#include <algorithm>

#include "base/cp1251.h"
#include "shell/medium_shift.h"

namespace tavrel::shell {

namespace {

constexpr int kMargin = 4;
constexpr int kTextWidth = 260;
constexpr int kCountWidth = 120;

}  // namespace

void FindInPage::Attach() {
  if (bar_) return;
  bar_ = &d_.main_form.Add("findbar", platform::ControlKind::Panel);
  text_ = &d_.main_form.Add("find_text", platform::ControlKind::Edit);
  count_ = &d_.main_form.Add("find_count", platform::ControlKind::Label);
  for (platform::Control* c : {bar_, text_, count_}) c->SetVisible(false);
  text_->SetMaxLength(100);
  bar_->SetAccessible(base::W("Поиск на странице"), false);
  text_->SetAccessible(base::W("Найти на странице"), false);
  // Finds as the learner types.
  text_->on_change = [this] { Find(false); };
}

void FindInPage::Place() {
  const platform::Control* browser = d_.main_form.Find("datacenter");
  const platform::Control* searcher = d_.main_form.Find("searcher");
  // Over the page's place also while a medium has moved the browser away.
  const platform::Rect area =
      browser ? BrowserOnScreen(browser->bounds()) : platform::Rect{0, 0, d_.main_form.width(), 0};
  const int left = area.left;
  const int top = area.top + std::max(area.height - kBarHeight, 0);
  const int inner = top + (kBarHeight - 20) / 2;
  bar_->SetBounds({left, top, area.width, kBarHeight});
  text_->SetBounds({left + kMargin, inner, std::min(kTextWidth, std::max(area.width - 2 * kMargin, 0)), 20});
  count_->SetBounds({left + 2 * kMargin + kTextWidth, inner, kCountWidth, 20});
  bar_->SetAnchors(platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom);
  text_->SetAnchors(platform::kAnchorLeft | platform::kAnchorBottom);
  count_->SetAnchors(platform::kAnchorLeft | platform::kAnchorBottom);
  const auto color = searcher ? searcher->color() : std::nullopt;
  const auto font = searcher ? searcher->font() : std::nullopt;
  for (platform::Control* c : {bar_, text_, count_}) {
    c->SetColor(color);
    if (c != bar_) c->SetFont(font);
  }
}

void FindInPage::Open() {
  if (!bar_) return;
  if (!open_) {
    Place();
    open_ = true;
    for (platform::Control* c : {bar_, text_, count_}) c->SetVisible(true);
  }
  d_.main_form.Focus(*text_);
  if (!text_->text().empty()) Find(false);
}

void FindInPage::MarkMatches(const std::string& text) {
  if (!bar_ || text.empty()) return;
  if (!open_) {
    Place();
    open_ = true;
    for (platform::Control* c : {bar_, text_, count_}) c->SetVisible(true);
  }
  text_->SetText(text);
  Find(false);
}

void FindInPage::PageChanged() {
  if (!open_) return;
  ++serial_;
  count_->SetText("");
}

void FindInPage::BrowserMoved() {
  if (open_) Place();
}

void FindInPage::Next() {
  if (!bar_) return;
  if (!open_ || text_->text().empty()) return Open();
  Find(false);
}

void FindInPage::Previous() {
  if (!bar_) return;
  if (!open_ || text_->text().empty()) return Open();
  Find(true);
}

void FindInPage::Close() {
  if (!open_) return;
  open_ = false;
  ++serial_;
  for (platform::Control* c : {bar_, text_, count_}) c->SetVisible(false);
  count_->SetText("");
  if (browser_) browser_->Find("", false, [](int, int) {});
  if (platform::Control* browser = d_.main_form.Find("datacenter")) d_.main_form.Focus(*browser);
}

void FindInPage::Find(bool backwards) {
  if (!browser_ || !bar_) return;
  const unsigned serial = ++serial_;
  if (text_->text().empty()) {
    count_->SetText("");
    browser_->Find("", false, [](int, int) {});
    return;
  }
  browser_->Find(text_->text(), backwards, [this, serial](int active, int count) {
    if (serial == serial_) Report(active, count);
  });
}

void FindInPage::Report(int active, int count) {
  count_->SetText(std::to_string(active) + base::W(" из ") + std::to_string(count));
}

}  // namespace tavrel::shell
