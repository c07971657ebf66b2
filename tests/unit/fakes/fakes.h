#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/volume_mixer.h"

// Test doubles of the platform: they record what the core asks, in one shared
// log, and answer as the test scripts them.
namespace tavrel::fakes {

using Log = std::vector<std::string>;

// Thrown by FakeProcess::Exit so the test sees the exit; deliberately not a
// std::exception, so no error report of the program can swallow it.
struct ProcessExited {
  int code;
};

class FakeMessageBoxes final : public platform::MessageBoxes {
 public:
  explicit FakeMessageBoxes(Log& log) : log_(log) {}

  struct Shown {
    platform::Icon icon;
    platform::Buttons buttons;
    std::string text;  // UTF-8, for readable assertions
  };

  platform::Answer Show(platform::Icon icon, platform::Buttons buttons, const std::string& text) override;

  // Answers in order; Ok when none is left.
  std::deque<platform::Answer> answers;
  std::vector<Shown> shown;

 private:
  Log& log_;
};

class FakeProcess final : public platform::Process {
 public:
  explicit FakeProcess(Log& log) : log_(log) {}
  void Exit(int code) override;

 private:
  Log& log_;
};

class FakeEventLoop final : public platform::EventLoop {
 public:
  explicit FakeEventLoop(Log& log) : log_(log) {}
  void ProcessPendingMessages() override { log_.push_back("process messages"); }
  void Wait(int milliseconds) override { log_.push_back("wait " + std::to_string(milliseconds)); }
  void Post(std::function<void()> task) override { posted.push_back(std::move(task)); }
  void Quit() override {
    quit = true;
    log_.push_back("quit");
  }
  // Runs posted tasks (and those they post) until none is left.
  void RunPosted();

  std::deque<std::function<void()>> posted;
  bool quit = false;

 private:
  Log& log_;
};

class FakeTimer final : public platform::Timer {
 public:
  FakeTimer(int interval_ms, std::function<void()> on_tick) : interval(interval_ms), tick(std::move(on_tick)) {}
  void Start() override { active = true; }
  void Stop() override { active = false; }
  bool IsActive() const override { return active; }
  void Tick() {
    if (active) tick();
  }
  int interval;
  std::function<void()> tick;
  bool active = false;
};

class FakeTimers final : public platform::Timers {
 public:
  std::unique_ptr<platform::Timer> Create(int interval_ms, std::function<void()> on_tick) override;
  std::vector<FakeTimer*> made;
};

class FakeRegistry final : public platform::Registry {
 public:
  std::optional<std::string> ReadLocalMachineString(const std::string& key, const std::string& value) override;
  // key -> (value -> data); a key that is absent cannot be opened.
  std::map<std::string, std::map<std::string, std::string>> keys;
  bool value_not_a_string = false;
};

class FakeInstanceMarker final : public platform::InstanceMarker {
 public:
  explicit FakeInstanceMarker(Log& log) : log_(log) {}
  bool Acquire(const std::string& path) override;
  void Release() override {
    held = false;
    log_.push_back("marker released");
  }
  bool available = true;
  bool held = false;
  std::string path;

 private:
  Log& log_;
};

// Decodes "BM" + width byte + height byte + anything: enough to tell pictures
// apart in tests. "BH" + width and height as 16-bit little-endian numbers
// claims a large picture: it decodes to its size with no pixels, so a test
// can pass memory limits without the memory. Anything else fails.
class FakeImageDecoder final : public platform::ImageDecoder {
 public:
  platform::PictureRef DecodeBmp(std::string_view bytes) override;
  std::optional<std::uint64_t> DecodedBytes(std::string_view bytes) override;
  static std::string Bitmap(int width, int height);
  static std::string Huge(int width, int height);
  int decoded = 0;  // pictures DecodeBmp made
};

// Records the program's own navigations; the test raises the view's events.
class FakeBrowser final : public platform::Browser {
 public:
  explicit FakeBrowser(Log& log) : log_(log) {}
  void Navigate(const std::string& address) override;
  // Logged as Navigate logs; the address is also kept in results_navigations.
  void NavigateToResults(const std::string& address) override;
  platform::ScrollPlace Place() const override { return place; }
  // Kept, not logged: each page shown again asks for one.
  void ScrollNextTo(platform::ScrollPlace next) override { next_places.push_back(next); }
  bool HasDocument() const override { return has_document; }
  void SetBodyBorderNone() override { log_.push_back("body border none"); }
  // Answers at once with the scripted result.
  void Find(const std::string& text, bool backwards, std::function<void(int, int)> done) override;
  void SetZoom(int percent) override { zooms.push_back(percent); }
  void Print(const std::string& title) override { log_.push_back("print " + title); }
  void OpenMenu() override { log_.push_back("open menu"); }
  void CopySelection() override { log_.push_back("copy"); }
  void SetNightReading(bool on) override { night.push_back(on); }
  // Logged as "warm up fonts F1|F2 at 16,12.5".
  void WarmUpFonts(const std::vector<std::string>& families, const std::vector<double>& pixel_sizes) override;

  std::vector<std::string> navigations;
  std::vector<std::string> results_navigations;
  bool has_document = true;
  struct Finding {
    std::string text;
    bool backwards;
  };
  std::vector<Finding> findings;
  int find_active = 1, find_count = 1;  // the answer to the next Find
  std::vector<int> zooms;
  platform::ScrollPlace place;  // where the page stands now
  std::vector<platform::ScrollPlace> next_places;
  std::vector<bool> night;  // each SetNightReading

 private:
  Log& log_;
};

// Records what the program asks of the player; Open answers as scripted.
class FakeMediaPlayer final : public platform::MediaPlayer {
 public:
  explicit FakeMediaPlayer(Log& log) : log_(log) {}
  bool Open(const std::string& path) override;
  void Close() override;
  void SetDisplayRect(const platform::Rect& rect) override;
  void Play() override;
  bool HasPicture() const override { return !open.empty() && picture; }
  void SetPaused(bool paused) override;
  std::int64_t Position() const override { return open.empty() ? 0 : position; }
  std::int64_t Duration() const override { return open.empty() ? 0 : duration; }
  void Seek(std::int64_t position_ms) override;
  void ShowLine(const platform::MediaLine& shown) override { line = shown; }

  // Files that open; any other fails as a missing file would.
  std::vector<std::string> openable;
  std::string open;  // the open file's path, "" when closed
  bool playing = false;
  bool paused = false;
  bool picture = true;  // what is opened is a video
  std::int64_t position = 0, duration = 0;
  std::optional<platform::MediaLine> line;
  platform::Rect display;

 private:
  Log& log_;
};

// One device's volume; without a device both calls fail.
class FakeVolumeMixer final : public platform::VolumeMixer {
 public:
  std::optional<std::uint32_t> GetVolume() override {
    ++reads;
    if (!device) return std::nullopt;
    return volume;
  }
  bool SetVolume(std::uint32_t value) override {
    writes.push_back(value);
    if (!device) return false;
    volume = value;
    return true;
  }
  bool device = true;
  std::uint32_t volume = 0;
  int reads = 0;
  std::vector<std::uint32_t> writes;
};

class FakeLauncher final : public platform::Launcher {
 public:
  explicit FakeLauncher(Log& log) : log_(log) {}
  bool CanContain() override { return can_contain; }
  bool Start(const platform::Launch& launch) override;
  std::vector<platform::Launch> started;
  bool can_contain = true;
  bool succeed = true;

 private:
  Log& log_;
};

class FakeWindowSystem final : public platform::WindowSystem, public platform::FormView {
 public:
  explicit FakeWindowSystem(Log& log) : log_(log) {}
  // Forms may outlive the fake, as they outlive real views.
  ~FakeWindowSystem() override {
    for (platform::Form* form : attached_) form->DetachView(this);
  }
  FakeWindowSystem(const FakeWindowSystem&) = delete;
  FakeWindowSystem& operator=(const FakeWindowSystem&) = delete;
  void Attach(platform::Form& form) override;
  void FormDestroyed(platform::Form& form) override { attached_.erase(&form); }
  platform::Rect WorkArea() override { return work_area; }
  // One browser per web view control, made on first use.
  platform::Browser* BrowserFor(platform::Control& web_view) override;
  FakeBrowser* browser(const std::string& control_name);
  // One player per panel control, made on first use.
  platform::MediaPlayer* MediaPlayerFor(platform::Control& panel) override;
  FakeMediaPlayer* player(const std::string& control_name);
  void SetBusyCursor(bool busy) override {
    busy_cursor = busy;
    log_.push_back(busy ? "busy cursor" : "normal cursor");
  }
  bool busy_cursor = false;

  void FormChanged(platform::Form& form) override;
  void ControlAdded(platform::Form&, platform::Control&) override {}
  void ControlChanged(platform::Form&, platform::Control&) override {}
  void Minimize(platform::Form& form) override { log_.push_back("minimize " + form.name()); }
  void StartSystemMove(platform::Form& form) override { log_.push_back("move " + form.name()); }
  void Closed(platform::Form& form) override { log_.push_back("closed " + form.name()); }
  void FocusControl(platform::Form&, platform::Control& control) override { focused = &control; }

  platform::Rect work_area{0, 0, 1600, 1160};
  const platform::Control* focused = nullptr;  // the control last given the keyboard
  std::map<std::string, bool> on_screen;       // form name -> visible in the view

 private:
  std::map<const platform::Control*, std::unique_ptr<FakeBrowser>> browsers_;
  std::map<std::string, FakeBrowser*> browsers_by_name_;
  std::set<platform::Form*> attached_;
  std::map<const platform::Control*, std::unique_ptr<FakeMediaPlayer>> players_;
  std::map<std::string, FakeMediaPlayer*> players_by_name_;
  Log& log_;
};

// The learner's settings in memory.
class FakeUserSettings final : public platform::UserSettings {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override {
    const auto it = values.find(section + "/" + key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) override {
    values[section + "/" + key] = value;
  }
  std::map<std::string, std::string> values;  // "section/key" -> value
};

// The local time, as scripted.
class FakeClock final : public platform::Clock {
 public:
  platform::LocalTime Now() override { return now; }
  platform::LocalTime now{2026, 12, 24, 14, 5, 33};
};

// Shows the form (its view sees it visible), logs it and runs the scripted
// action, which plays the user: it clicks the dialog's controls. A dialog the
// action leaves open is hidden and logged, as the user closing it would.
class FakeModalDialogs final : public platform::ModalDialogs {
 public:
  explicit FakeModalDialogs(Log& log) : log_(log) {}
  void ShowModal(platform::Form& form) override;
  std::function<void(platform::Form&)> action;
  int shown = 0;

 private:
  Log& log_;
};

// A whole platform of fakes around an application folder.
struct FakePlatform {
  explicit FakePlatform(std::string app_dir);

  Log log;
  FakeMessageBoxes boxes{log};
  FakeProcess process{log};
  FakeEventLoop loop{log};
  FakeTimers timers;
  FakeRegistry registry;
  FakeInstanceMarker marker{log};
  FakeImageDecoder images;
  FakeWindowSystem windows{log};
  FakeLauncher launcher{log};
  FakeClock clock;
  FakeModalDialogs dialogs{log};
  FakeUserSettings user_settings;
  platform::Platform platform;

  // A browser new enough to pass the check.
  void SetBrowserVersion(const std::string& version);
};

}  // namespace tavrel::fakes
