#include "shell/application.h"

#include "shell/handler_policy.h"
#include "shell/reader_keys.h"

namespace tavrel::shell {
namespace {

platform::Platform WithBoxes(const platform::Platform& p, platform::MessageBoxes& boxes) {
  return {boxes,     p.process,  p.loop,  p.timers,  p.registry,      p.marker, p.images,
          p.windows, p.launcher, p.clock, p.dialogs, p.user_settings, p.app_dir};
}

// The sound device of a program whose media is given from outside.
class NoDevice final : public platform::VolumeMixer {
 public:
  std::optional<std::uint32_t> GetVolume() override { return std::nullopt; }
  bool SetVolume(std::uint32_t) override { return false; }
};

platform::VolumeMixer& NoVolume() {
  static NoDevice none;
  return none;
}

}  // namespace

Application::Application(platform::Platform& platform, Outside outside, platform::PictureRef built_in_splash)
    : Application(platform, std::nullopt, outside.volume, std::move(built_in_splash)) {}

Application::Application(platform::Platform& platform, Services services, platform::PictureRef built_in_splash)
    : Application(platform, services, NoVolume(), std::move(built_in_splash)) {}

// The main window only keeps the references to the parts made after it; it
// calls none of them before they exist.
Application::Application(platform::Platform& platform, std::optional<Services> services,
                         platform::VolumeMixer& volume, platform::PictureRef built_in_splash)
    : boxes_(platform.boxes),
      platform_(WithBoxes(platform, boxes_)),
      report_(platform_.boxes),
      form1_(platform_, report_, services ? *services : Services{favourites_, form3_, media_, sett_}),
      media_({platform_.windows, volume, platform_.app_dir, form1_.form(), form1_.CurDoc, form1_.SavedVolume}),
      form2_(
          platform_, form1_.form(), form1_.skin, [this] { favourites_.LoadFavorites(); },
          std::move(built_in_splash), [this](platform::Control& button) { AttachSkinButton(button); }),
      form3_({[this] {
                const platform::Control* searcher = form1_.form().Find("searcher");
                std::string text = searcher ? searcher->text() : std::string();
                // A page opened from the results gets this query marked.
                form1_.navigation().SearchStarted(text);
                return text;
              },
              form1_.skin.search_template, platform_.app_dir, platform_.boxes, platform_.loop, platform_.windows,
              form1_.CurDoc.page, [this](const std::string& name) { form1_.ShowPage(name); }}),
      sett_({platform_.boxes, platform_.dialogs, platform_.app_dir, form1_.skin, form1_.favourites,
             form1_.FontSizeIndex, form1_.TextStyleIndex, form1_.CurDoc.page,
             [this](const std::string& name) { form1_.ShowPage(name); }}),
      favourites_({platform_.boxes, platform_.clock, platform_.app_dir, form1_.favourites,
                   form1_.skin.favourites_template, form1_.CurDoc.page, TCurDoc::kPageIsVideo,
                   [this](const std::string& name) { form1_.ShowPage(name); }}) {
  form1_.SetStartupWindow(&form2_, &boxes_);
  // Above the main window and below the messages, as the start-up window.
  sett_.form().SetOwner(&form1_.form());
  // Its handlers run in its own modal loop, inside no handler of the main
  // window that would report for them.
  ReportErrorsOf(sett_.form(), report_);
  form1_.form().on_close = [this] {
    form1_.FormClose();
    platform_.loop.Quit();
  };
  // The start-up window closed by the user (the window manager's close), or
  // Ctrl+Q in it, ends the program as the main window's close icon does.
  form2_.form().on_close = [this] { form1_.form().Close(); };
  form2_.form().on_key_down = [this](const platform::KeyStroke& key) {
    if (CommandForKey(key, {}) != ReaderCommand::Quit) return false;
    form1_.form().Close();
    return true;
  };
}

void Application::AttachSkinButton(platform::Control& button) {
  form1_.buttons().Attach(button);
  // A skin button is a step of the learner's own: the offer to go on goes.
  button.on_click = [this, click = std::move(button.on_click)] {
    form1_.continue_strip().Close();
    if (click) click();
  };
}

Application::~Application() { form1_.FormDestroy(); }

void Application::Start() {
  platform_.windows.Attach(form1_.form());
  platform_.windows.Attach(form2_.form());
  platform_.windows.Attach(sett_.form());
  form1_.ConnectBrowser();
  platform_.loop.Post([this] { form1_.form().Show(); });
}

}  // namespace tavrel::shell
