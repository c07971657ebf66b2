#include "skin/startup_window.h"

#include "base/cp1251.h"
#include "pages/patterns.h"
#include "skin/configuration.h"
#include "skin/skin_library.h"

namespace tavrel::skin {

TForm2::TForm2(platform::Platform& platform, platform::Form& main_form, SkinState& state,
               std::function<void()> load_favourites, platform::PictureRef built_in_splash,
               ButtonAttacher attach_button)
    : platform_(platform),
      main_form_(main_form),
      state_(state),
      load_favourites_(std::move(load_favourites)),
      form_("Form2"),
      image1_(form_.Add("Image1", platform::ControlKind::Image)),
      attach_button_(std::move(attach_button)) {
  form_.SetTitle("Tavrel");
  form_.SetClientSize(400, 300);
  form_.SetCenterOnShow(true);
  // The splash stays in front of the main window until the first page is in,
  // but not in front of other programs, nor of the program's messages.
  form_.SetOwner(&main_form_);
  // Drawn at natural size from the top-left corner: the window shows the
  // top-left 400 x 300 pixels of the picture.
  image1_.SetBounds({0, 0, 484, 363});
  image1_.SetPicture(std::move(built_in_splash));
}

void TForm2::ReadBrowserVersion() {
  browser_version_ = "0";
  const auto value = platform_.registry.ReadLocalMachineString(kBrowserVersionKey, "IE");
  if (!value) return;
  std::string version = value->substr(0, value->find('.'));
  if (version.size() < 3) version = std::string(3 - version.size(), '0') + version;
  browser_version_ = version;
}

bool TForm2::StartUp() {
  app_dir_ = platform_.app_dir;
  ReadBrowserVersion();
  LoadSkinLibrary(app_dir_, platform_.images, platform_.boxes, state_.SkinImages);
  LoadSkinImage(image1_, "startup.bmp", state_.SkinImages);

  form_.Show();
  platform_.loop.ProcessPendingMessages();
  platform_.loop.Wait(3000);

  // Byte-by-byte comparison, a prefix being the smaller: std::string's own.
  if (browser_version_ < std::string("006")) {
    platform_.boxes.Show(platform::Icon::Warning, platform::Buttons::OkCancel,
                         base::W("Для запуска энциклопедии Вам необходимо установить Internet "
                                 "Explorer версии 6.0 или выше!\nУстановить его сейчас?"));
    return false;
  }

  MainFormConfig config(main_form_, state_, platform_.boxes, platform_.process, app_dir_, attach_button_);
  if (!ApplyConfiguration(ReadConfigLines(app_dir_, platform_.boxes), config)) return false;
  config.FinishLayout();
  platform_.loop.ProcessPendingMessages();
  LoadAfterConfiguration();
  return true;
}

void TForm2::LoadAfterConfiguration() {
  if (load_favourites_) load_favourites_();
  pages::LoadPatternFiles(platform_.app_dir, state_.favourites_template, state_.search_template, platform_.boxes,
                          platform_.process);
  platform_.loop.ProcessPendingMessages();
}

}  // namespace tavrel::skin
