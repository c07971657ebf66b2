#include "shell/main_window.h"

#include <algorithm>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "pages/font_hints.h"
#include "pages/page_name.h"
#include "settings/settings.h"
#include "shell/handler_policy.h"
#include "shell/media.h"
#include "shell/page_menu.h"
#include "shell/reader_keys.h"
#include "skin/button_definitions.h"
#include "skin/button_names.h"
#include "skin/main_form_design.h"

namespace tavrel::shell {

TForm1::TForm1(platform::Platform& platform, ErrorReport& report, Services services)
    : platform_(platform),
      report_(report),
      favourite_note_(services.favourites, favourites),
      services_({favourite_note_, services.search, services.media, services.settings}),
      form_("Form1"),
      volume_upper_(platform.timers.Create(100,
                                           [this] {
                                             platform_.loop.ProcessPendingMessages();
                                             services_.media.VolumeUp(1500);
                                           })),
      volume_downer_(platform.timers.Create(100,
                                            [this] {
                                              platform_.loop.ProcessPendingMessages();
                                              services_.media.VolumeDown(3000);
                                            })),
      buttons_({form_, skin, services_, *this, *this, *volume_upper_, *volume_downer_, LastButtonX, LastButtonY}),
      timer1_(platform.timers.Create(10, [this] { RunReported(report_, [this] { frame_.Timer1Timer(); }); })),
      frame_({form_, platform.windows, *timer1_, WindowNormal, RestoreBounds, Resizing, report}),
      navigation_({form_, platform.boxes, platform.app_dir, services_, *this, CurDoc, SearchKeyword}),
      games_({platform.launcher, platform.boxes, platform.user_settings, platform.app_dir}),
      history_({*this, CurDoc}),
      find_({form_}),
      zoom_({platform.user_settings, platform.app_dir}),
      last_place_({platform.user_settings, platform.app_dir}),
      strip_({form_}),
      night_({platform.user_settings}) {
  navigation_.SetHistory(&history_);
  navigation_.SetLastPlace(&last_place_);
  navigation_.SetContinueStrip(&strip_);
  navigation_.SetFindBar(&find_);
  skin::BuildMainFormDesign(form_);
  find_.Attach();
  strip_.Attach();
  favourite_note_.Attach(form_, platform.timers);
  frame_.Attach();
  form_.on_show = [this] {
    const std::size_t messages = messages_ ? messages_->shown() : 0;
    RunReported(report_, [this] { FormShow(); });
    // Also a start cut short: whatever of the window is shown fits the screen.
    if (!form_.closed()) RunReported(report_, [this] { frame_.PlaceOnScreen(); });
    EndStartupAfterFault(messages);
  };
  form_.on_key_down = [this](const platform::KeyStroke& key) {
    bool taken = false;
    RunReported(report_, [&] { taken = KeyDown(key); });
    return taken;
  };
  if (platform::Control* searcher = form_.Find("searcher")) {
    searcher->SetAccessible(base::W("Поиск"), false);
    searcher->on_key_press = [this](char& key) {
      RunReported(report_, [this, &key] { navigation_.searcherKeyPress(key); });
    };
  }
}

void TForm1::SetStartupWindow(skin::TForm2* startup, const CountedMessageBoxes* messages) {
  startup_ = startup;
  messages_ = messages;
  navigation_.SetStartupWindow(startup ? &startup->form() : nullptr);
}

void TForm1::EndStartupAfterFault(std::size_t messages_before) {
  // The first page ends the start-up window (PageLoaded). A start that told
  // the learner of a fault (a damaged file, a missing start page, a bad
  // number in settings.cfg) and goes on with no page on its way would leave
  // it over the main window for good, and the middle of the window out of
  // reach: it goes with the show handler. A start without a word and without
  // a page (no start button) keeps it until a page is shown. The history
  // holds exactly the pages ShowPage has sent the browser to.
  if (!startup_ || !messages_ || messages_->shown() == messages_before) return;
  if (form_.closed() || !history_.entries().empty()) return;
  startup_->form().Hide();
}

void TForm1::ConnectBrowser() {
  platform::Control* datacenter = form_.Find("datacenter");
  platform::Browser* browser = datacenter ? platform_.windows.BrowserFor(*datacenter) : nullptr;
  navigation_.SetBrowser(browser);
  find_.SetBrowser(browser);
  zoom_.SetBrowser(browser);
  night_.SetBrowser(browser);
  if (!browser) return;
  browser->on_menu = [this](const platform::MenuContext& context) {
    std::vector<platform::MenuItem> items;
    RunReported(report_, [&] { items = PageMenu(context); });
    return items;
  };
  browser->on_menu_chosen = [this](int command, const platform::MenuContext& context) {
    RunReported(report_, [&] { PageMenuChosen(command, context); });
  };
  browser->on_before_navigate = [this](const std::string& url) {
    RunReported(report_, [this, &url] { navigation_.datacenterBeforeNavigate2(url); });
  };
  browser->on_document_complete = [this] {
    RunReported(report_, [this] {
      navigation_.PageLoaded();
      // The engine gives its view the keyboard as the first page comes in,
      // after the strip took it.
      strip_.TakeKeyboard();
    });
  };
  // While the start-up window waits, the engine meets the fonts the course's
  // style sheets name.
  const pages::FontHints fonts = pages::ReadFontHints(platform_.app_dir);
  if (!fonts.empty()) browser->WarmUpFonts(fonts.families, fonts.pixel_sizes);
}

void TForm1::FormShow() {
  if (!CourseWritable()) {
    form_.Close();
    platform_.process.Exit(1);
    return;
  }
  if (!platform_.marker.Acquire(base::NativePath(platform_.app_dir + "started.dat"))) {
    // Another copy holds the marker, or the folder cannot be written: end at
    // once, showing nothing and leaving the first copy alone.
    form_.Close();
    platform_.process.Exit(1);
    return;
  }
  marker_held_ = true;
  // Only the copy that holds the marker clears what a killed run left.
  base::RemoveLeftoverTempFiles(platform_.app_dir);
  WindowNormal = 1;
  frame_.NameMaximizeIcon();
  AppDir = platform_.app_dir;

  // Before the start page takes its place.
  stored_place_ = last_place_.Stored();
  bool started = false;
  try {
    started = startup_ && startup_->StartUp();
  } catch (const std::exception& error) {
    // The rest of the show handler does not run; the window is shown as far
    // as it got, with the start-up window still on screen.
    start_ = Start::Stopped;
    report_.Show(error);
    return;
  }
  if (started) {
    PressStartButton();
  } else {
    // The program ends once the event loop runs again; save.cfg is still read.
    form_.Close();
  }

  AppDir = base::ReplaceAll(platform_.app_dir, "\\", "/");
  ReadSaveCfg();
}

void TForm1::PressStartButton() {
  start_ = skin.StartButton < skin.ButtonImages.size() ? Start::Pressed : Start::NoButton;
  if (start_ == Start::Pressed) buttons_.testbuttonClick(*skin.ButtonImages[skin.StartButton]);
  services_.favourites.RenderFavorites();
  form_.SetTabOrder(WindowFrame::TabOrder(form_, skin.ButtonImages));
  if (!form_.closed()) OfferToContinue(stored_place_);
}

void TForm1::ShowAgain(bool new_skin) {
  if (form_.closed()) return;
  const bool stopped = new_skin && start_ == Start::Stopped;
  if (stopped) {
    // Without the favourites loaded, the first one added would be saved
    // over those fav.dat holds.
    if (startup_) startup_->LoadAfterConfiguration();
    start_ = Start::NoButton;
  }
  if (new_skin && start_ == Start::NoButton && CurDoc.page.empty()) {
    PressStartButton();
  } else {
    if (stopped) services_.favourites.RenderFavorites();
    // A copy: ShowPage rewrites it while it runs.
    const std::string page = CurDoc.page;
    if (!page.empty()) navigation_.ShowPage(page);
  }
  if (stopped) {
    AppDir = base::ReplaceAll(platform_.app_dir, "\\", "/");
    ReadSaveCfg();
  }
}

void TForm1::BrowserAreaMoved() {
  strip_.BrowserMoved();
  find_.BrowserMoved();
  favourite_note_.BrowserMoved();
}

void TForm1::OfferToContinue(const std::optional<std::string>& stored) {
  last_place_.Start();
  const std::optional<ReadingPlace> offer = PlaceToOffer(platform_.app_dir, stored, CurDoc.page);
  if (!offer) return;
  strip_.Offer(TitleOfPage(platform_.app_dir, offer->page), [this, offer = *offer] {
    // At the top the fragment says where the page was opened.
    if (offer.place == platform::ScrollPlace{}) {
      navigation_.ShowPage(offer.page);
    } else {
      navigation_.ShowPageAt(pages::SplitFragment(offer.page).first, offer.place);
    }
  });
}

platform::ScrollPlace TForm1::PlaceOnPage() {
  platform::Control* datacenter = form_.Find("datacenter");
  platform::Browser* browser = datacenter ? platform_.windows.BrowserFor(*datacenter) : nullptr;
  return browser ? browser->Place() : platform::ScrollPlace{};
}

void TForm1::FormClose() { last_place_.Ending(CurDoc.page, PlaceOnPage()); }

bool TForm1::CourseWritable() {
  // The prepared pages go to data, the marker and the learner's files to the
  // folder itself. A course on a CD or a locked stick cannot run where it is.
  std::vector<std::string> folders = {platform_.app_dir};
  if (base::DirectoryExists(platform_.app_dir + "data")) folders.push_back(platform_.app_dir + "data/");
  for (const std::string& folder : folders) {
    if (base::FolderWritable(folder)) continue;
    platform_.boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
                         base::W("Папка ") + base::DisplayPath(folder) +
                             base::W(" недоступна для записи, а программа записывает в неё "
                                     "подготовленные страницы, избранное и настройки. Скопируйте "
                                     "курс в папку, доступную для записи, и запустите программу оттуда."));
    return false;
  }
  return true;
}

void TForm1::ReadSaveCfg() {
  const std::string path = AppDir + "save.cfg";
  if (!base::FileExists(path)) {
    platform_.boxes.Show(
        platform::Icon::Error, platform::Buttons::Ok,
        base::W("Файл ") + base::DisplayPath(AppDir) + base::W("save.cfg не найден. Переустановте программу"));
    return;
  }
  const auto lines = base::ReadLines(path);
  // A text reader gives "" past the end; that then fails to convert.
  const std::string line1 = lines.size() > 0 ? lines[0] : std::string();
  const std::string line2 = lines.size() > 1 ? lines[1] : std::string();
  TextStyleIndex = base::StrToInt(line2);
  FontSizeIndex = base::StrToInt(line1);
  // A crash inside the settings dialog's Apply may have left the style sheet
  // of another choice than save.cfg's.
  settings::MatchStyleSheetToSaveCfg(platform_.app_dir, skin.TextStyles, FontSizeIndex, TextStyleIndex);
}

bool TForm1::KeyDown(const platform::KeyStroke& key) {
  if (strip_.open() && key.key == platform::Key::Escape && !key.ctrl && !key.alt && !key.shift &&
      (!find_.open() || strip_.Holds(key.focus))) {
    strip_.Close();
    return true;
  }
  if (services_.media.MediumShown()) {
    const MediaCommand media = MediaCommandForKey(key);
    // Under a medium, going back shows the page it was played from.
    if (media == MediaCommand::Stop) {
      history_.Back();
      return true;
    }
    if (media != MediaCommand::None) {
      services_.media.MediaKey(media);
      return true;
    }
  }
  const ReaderCommand command = CommandForKey(key, {find_.open(), find_.InBar(key.focus)});
  if (command == ReaderCommand::None) return false;
  Run(command);
  return true;
}

void TForm1::Run(ReaderCommand command) {
  switch (command) {
    case ReaderCommand::None:
      break;
    case ReaderCommand::Quit:
      // Also in a window left half-started, with no skin to click.
      frame_.ico_cloClick();
      break;
    case ReaderCommand::Back:
      history_.Back();
      break;
    case ReaderCommand::Forward:
      history_.Forward();
      break;
    case ReaderCommand::Find:
      // The strip stands over the bottom of the page, where the find bar opens.
      strip_.Close();
      find_.Open();
      break;
    case ReaderCommand::FindNext:
      find_.Next();
      break;
    case ReaderCommand::FindPrevious:
      find_.Previous();
      break;
    case ReaderCommand::CloseFind:
      find_.Close();
      break;
    case ReaderCommand::ZoomIn:
      zoom_.In();
      break;
    case ReaderCommand::ZoomOut:
      zoom_.Out();
      break;
    case ReaderCommand::ZoomReset:
      zoom_.Reset();
      break;
    case ReaderCommand::Print:
      if (platform::Browser* browser = MainBrowser())
        browser->Print(skin::PrintTitle(CurDoc.doc_path, platform_.app_dir));
      break;
    case ReaderCommand::Help:
      ShowHelp();
      break;
    case ReaderCommand::NightReading:
      night_.Toggle();
      break;
    case ReaderCommand::PageMenu:
      if (platform::Browser* browser = MainBrowser()) browser->OpenMenu();
      break;
  }
}

platform::Browser* TForm1::MainBrowser() {
  platform::Control* datacenter = form_.Find("datacenter");
  return datacenter ? platform_.windows.BrowserFor(*datacenter) : nullptr;
}

std::vector<platform::MenuItem> TForm1::PageMenu(const platform::MenuContext& context) {
  platform::Browser* browser = MainBrowser();
  PageMenuState state;
  state.over_link = !context.link.empty();
  state.can_go_back = history_.CanGoBack();
  state.can_go_forward = history_.CanGoForward();
  state.has_document = browser && browser->HasDocument();
  state.text_selected = context.text_selected;
  state.night_reading = night_.on();
  state.zoom_percent = zoom_.percent();
  return PageMenuItems(state);
}

void TForm1::PageMenuChosen(int command, const platform::MenuContext& context) {
  switch (static_cast<PageMenuCommand>(command)) {
    case PageMenuCommand::Open:
      // As the click: the dispatch decides, a command address included.
      if (!context.link.empty()) navigation_.datacenterBeforeNavigate2(context.link);
      break;
    case PageMenuCommand::Back:
      Run(ReaderCommand::Back);
      break;
    case PageMenuCommand::Forward:
      Run(ReaderCommand::Forward);
      break;
    case PageMenuCommand::Find:
      Run(ReaderCommand::Find);
      break;
    case PageMenuCommand::ZoomIn:
      Run(ReaderCommand::ZoomIn);
      break;
    case PageMenuCommand::ZoomOut:
      Run(ReaderCommand::ZoomOut);
      break;
    case PageMenuCommand::ZoomReset:
      Run(ReaderCommand::ZoomReset);
      break;
    case PageMenuCommand::NightReading:
      Run(ReaderCommand::NightReading);
      break;
    case PageMenuCommand::Print:
      Run(ReaderCommand::Print);
      break;
    case PageMenuCommand::Copy:
      if (platform::Browser* browser = MainBrowser()) browser->CopySelection();
      break;
  }
}

void TForm1::ShowHelp() {
  const auto help = static_cast<std::uint8_t>(
      std::find(skin::kButtonActions.begin(), skin::kButtonActions.end(), "help") - skin::kButtonActions.begin());
  for (std::size_t i = 0; i < skin.Buttons.size() && i < skin.ButtonImages.size(); ++i) {
    if (skin.Buttons[i].action == help && skin.ButtonImages[i]) {
      // As a click on the button: its own page, the favourites rendered first.
      buttons_.testbuttonClick(*skin.ButtonImages[i]);
      return;
    }
  }
}

void TForm1::FormDestroy() {
  if (marker_held_) platform_.marker.Release();
  marker_held_ = false;
}

void TForm1::ShowPage(const std::string& name) { navigation_.ShowPage(name); }
void TForm1::StartGame(const std::string& name) { games_.StartGame(name); }
void TForm1::RunProgram(const std::string& command_line) { games_.RunProgram(command_line); }

}  // namespace tavrel::shell
