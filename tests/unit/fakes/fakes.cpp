#include "fakes.h"

#include <algorithm>
#include <sstream>

#include "base/cp1251.h"
#include "base/error.h"

namespace tavrel::fakes {

namespace {

const char* IconName(platform::Icon icon) {
  switch (icon) {
    case platform::Icon::Error:
      return "error";
    case platform::Icon::Warning:
      return "warning";
    case platform::Icon::Information:
      return "information";
  }
  return "?";
}

}  // namespace

platform::Answer FakeMessageBoxes::Show(platform::Icon icon, platform::Buttons buttons, const std::string& text) {
  const std::string utf8 = base::ToUtf8(text);
  shown.push_back({icon, buttons, utf8});
  log_.push_back(std::string("box ") + IconName(icon) + ": " + utf8);
  if (answers.empty()) return platform::Answer::Ok;
  const platform::Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeProcess::Exit(int code) {
  log_.push_back("exit " + std::to_string(code));
  throw ProcessExited{code};
}

void FakeEventLoop::RunPosted() {
  while (!posted.empty()) {
    auto task = std::move(posted.front());
    posted.pop_front();
    task();
  }
}

std::unique_ptr<platform::Timer> FakeTimers::Create(int interval_ms, std::function<void()> on_tick) {
  auto timer = std::make_unique<FakeTimer>(interval_ms, std::move(on_tick));
  made.push_back(timer.get());
  return timer;
}

std::optional<std::string> FakeRegistry::ReadLocalMachineString(const std::string& key, const std::string& value) {
  const auto k = keys.find(key);
  if (k == keys.end()) return std::nullopt;
  if (value_not_a_string) throw base::Error("value is not a string");
  const auto v = k->second.find(value);
  return v == k->second.end() ? std::string() : v->second;
}

bool FakeInstanceMarker::Acquire(const std::string& marker_path) {
  path = marker_path;
  log_.push_back(available ? "marker acquired" : "marker refused");
  held = available;
  return available;
}

namespace {

std::optional<std::pair<int, int>> FakeSize(std::string_view bytes) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  if (bytes.size() >= 4 && bytes.substr(0, 2) == "BM") return std::pair{byte(2), byte(3)};
  if (bytes.size() >= 6 && bytes.substr(0, 2) == "BH") {
    return std::pair{byte(2) | byte(3) << 8, byte(4) | byte(5) << 8};
  }
  return std::nullopt;
}

}  // namespace

platform::PictureRef FakeImageDecoder::DecodeBmp(std::string_view bytes) {
  const auto size = FakeSize(bytes);
  if (!size) return nullptr;
  auto picture = std::make_shared<platform::Picture>();
  picture->width = size->first;
  picture->height = size->second;
  if (bytes[1] == 'M') {
    picture->pixels.assign(static_cast<std::size_t>(picture->width * picture->height), 0xFF000000u);
  }
  ++decoded;
  return picture;
}

std::optional<std::uint64_t> FakeImageDecoder::DecodedBytes(std::string_view bytes) {
  const auto size = FakeSize(bytes);
  if (!size) return std::nullopt;
  return static_cast<std::uint64_t>(size->first) * static_cast<std::uint64_t>(size->second) * 4;
}

std::string FakeImageDecoder::Bitmap(int width, int height) {
  return std::string("BM") + static_cast<char>(width) + static_cast<char>(height);
}

std::string FakeImageDecoder::Huge(int width, int height) {
  return std::string("BH") + static_cast<char>(width & 0xFF) + static_cast<char>(width >> 8) +
         static_cast<char>(height & 0xFF) + static_cast<char>(height >> 8);
}

void FakeBrowser::WarmUpFonts(const std::vector<std::string>& families, const std::vector<double>& pixel_sizes) {
  std::string entry = "warm up fonts ";
  for (std::size_t i = 0; i < families.size(); ++i) entry += (i ? "|" : "") + families[i];
  entry += " at";
  for (std::size_t i = 0; i < pixel_sizes.size(); ++i) {
    std::ostringstream size;
    size << pixel_sizes[i];
    entry += (i ? "," : " ") + size.str();
  }
  log_.push_back(entry);
}

void FakeBrowser::Navigate(const std::string& address) {
  navigations.push_back(address);
  log_.push_back("navigate " + base::ToUtf8(address));
}

void FakeBrowser::NavigateToResults(const std::string& address) {
  results_navigations.push_back(address);
  Navigate(address);
}

void FakeBrowser::Find(const std::string& text, bool backwards, std::function<void(int, int)> done) {
  findings.push_back({text, backwards});
  if (done) done(text.empty() ? 0 : find_active, text.empty() ? 0 : find_count);
}

bool FakeLauncher::Start(const platform::Launch& launch) {
  started.push_back(launch);
  log_.push_back("start " + launch.program + " in " + launch.working_dir +
                 (launch.contained ? "" : " unprotected"));
  return succeed;
}

platform::Browser* FakeWindowSystem::BrowserFor(platform::Control& web_view) {
  if (web_view.kind() != platform::ControlKind::WebView) return nullptr;
  auto& browser = browsers_[&web_view];
  if (!browser) {
    browser = std::make_unique<FakeBrowser>(log_);
    browsers_by_name_[web_view.name()] = browser.get();
  }
  return browser.get();
}

FakeBrowser* FakeWindowSystem::browser(const std::string& control_name) {
  const auto it = browsers_by_name_.find(control_name);
  return it == browsers_by_name_.end() ? nullptr : it->second;
}

platform::MediaPlayer* FakeWindowSystem::MediaPlayerFor(platform::Control& panel) {
  if (panel.kind() != platform::ControlKind::Panel) return nullptr;
  auto& player = players_[&panel];
  if (!player) {
    player = std::make_unique<FakeMediaPlayer>(log_);
    players_by_name_[panel.name()] = player.get();
  }
  return player.get();
}

FakeMediaPlayer* FakeWindowSystem::player(const std::string& control_name) {
  const auto it = players_by_name_.find(control_name);
  return it == players_by_name_.end() ? nullptr : it->second;
}

bool FakeMediaPlayer::Open(const std::string& path) {
  Close();
  const bool found = std::find(openable.begin(), openable.end(), path) != openable.end();
  log_.push_back((found ? "open " : "cannot open ") + base::ToUtf8(path));
  if (found) open = path;
  return found;
}

void FakeMediaPlayer::SetPaused(bool pause) {
  paused = pause;
  log_.push_back(pause ? "pause" : "resume");
}

void FakeMediaPlayer::Seek(std::int64_t position_ms) {
  position = position_ms;
  log_.push_back("seek " + std::to_string(position_ms));
}

void FakeMediaPlayer::Close() {
  if (open.empty()) return;
  log_.push_back("close " + base::ToUtf8(open));
  open.clear();
  playing = false;
  paused = false;
  line.reset();
}

void FakeMediaPlayer::SetDisplayRect(const platform::Rect& rect) {
  display = rect;
  log_.push_back("display " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                 std::to_string(rect.width) + "x" + std::to_string(rect.height));
}

void FakeMediaPlayer::Play() {
  playing = !open.empty();
  log_.push_back("play");
}

void FakeWindowSystem::Attach(platform::Form& form) {
  form.AttachView(this);
  attached_.insert(&form);
  log_.push_back("attach " + form.name());
}

void FakeWindowSystem::FormChanged(platform::Form& form) {
  bool& visible = on_screen[form.name()];
  if (visible != form.visible()) {
    visible = form.visible();
    log_.push_back((visible ? "show " : "hide ") + form.name());
  }
}

void FakeModalDialogs::ShowModal(platform::Form& form) {
  ++shown;
  log_.push_back("modal " + form.name());
  form.Show();
  if (action) action(form);
  if (form.visible()) {
    log_.push_back("left open " + form.name());
    form.Hide();
  }
}

FakePlatform::FakePlatform(std::string app_dir)
    : platform{boxes,    process, loop,    timers,        registry,          marker, images, windows,
               launcher, clock,   dialogs, user_settings, std::move(app_dir)} {}

void FakePlatform::SetBrowserVersion(const std::string& version) {
  registry.keys["\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector"]["IE"] = version;
}

}  // namespace tavrel::fakes
