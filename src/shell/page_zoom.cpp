#include "shell/page_zoom.h"

#include <algorithm>
#include <charconv>

namespace tavrel::shell {

namespace {

constexpr const char* kSection = "zoom";

}  // namespace

void PageZoom::SetBrowser(platform::Browser* browser) {
  browser_ = browser;
  percent_ = 100;
  if (const auto stored = d_.settings.Read(kSection, d_.course)) {
    int value = 0;
    const auto [end, error] = std::from_chars(stored->data(), stored->data() + stored->size(), value);
    // A damaged value is no zoom; one out of range is held to the range.
    if (error == std::errc() && end == stored->data() + stored->size())
      percent_ = std::clamp(value, kSteps.front(), kSteps.back());
  }
  if (browser_ && percent_ != 100) browser_->SetZoom(percent_);
}

void PageZoom::In() {
  const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), percent_);
  if (next != kSteps.end()) Set(*next);
}

void PageZoom::Out() {
  const auto at = std::lower_bound(kSteps.begin(), kSteps.end(), percent_);
  if (at != kSteps.begin()) Set(*(at - 1));
}

void PageZoom::Reset() { Set(100); }

void PageZoom::Set(int percent) {
  if (percent == percent_) return;
  percent_ = percent;
  if (browser_) browser_->SetZoom(percent_);
  d_.settings.Write(kSection, d_.course, std::to_string(percent_));
}

}  // namespace tavrel::shell
