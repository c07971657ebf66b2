#include "shell/night_reading.h"

namespace tavrel::shell {

namespace {

constexpr const char* kSection = "reading";
constexpr const char* kKey = "night";

}  // namespace

void NightReading::SetBrowser(platform::Browser* browser) {
  browser_ = browser;
  // Anything but the value written is daylight: a damaged file darkens nothing.
  const auto stored = d_.settings.Read(kSection, kKey);
  on_ = stored && *stored == "1";
  if (browser_ && on_) browser_->SetNightReading(true);
}

void NightReading::Toggle() {
  on_ = !on_;
  if (browser_) browser_->SetNightReading(on_);
  d_.settings.Write(kSection, kKey, on_ ? "1" : "0");
}

}  // namespace tavrel::shell
