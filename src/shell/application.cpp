#include "shell/application.h"

#include "favourites/fav_store.h"

namespace tavrel::shell {

Application::Application(platform::Platform& platform, Services services,
                         platform::PictureRef built_in_splash)
    : platform_(platform),
      report_(platform.boxes),
      form1_(platform, report_, services),
      form2_(platform, form1_.form(), form1_.skin,
             [this] { favourites::LoadFavorites(platform_.app_dir, form1_.favourites); },
             std::move(built_in_splash),
             [this](platform::Control& button) { form1_.buttons().Attach(button); }) {
  form1_.SetStartupWindow(&form2_);
  form1_.form().on_close = [this] { platform_.loop.Quit(); };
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
