#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "favourites/fav_store.h"
#include "platform/form.h"
#include "platform/platform.h"
#include "shell/continue_strip.h"
#include "shell/counted_boxes.h"
#include "shell/cur_doc.h"
#include "shell/error_report.h"
#include "shell/favourite_note.h"
#include "shell/find_in_page.h"
#include "shell/games.h"
#include "shell/history.h"
#include "shell/navigation.h"
#include "shell/night_reading.h"
#include "shell/page_zoom.h"
#include "shell/ports.h"
#include "shell/reader_keys.h"
#include "shell/reading_place.h"
#include "shell/services.h"
#include "shell/skin_buttons.h"
#include "shell/window_frame.h"
#include "skin/skin_state.h"
#include "skin/startup_window.h"

namespace tavrel::shell {

// The main window and the state the program shares for its whole run. Its
// behaviour lives in parts of its own (skin buttons, ...); this class holds
// the state, wires the parts to the controls and runs the show handler.
class TForm1 final : public PageShower, public ProgramStarter {
 public:
  TForm1(platform::Platform& platform, ErrorReport& report, Services services);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  platform::Form& form() { return form_; }

  // The start-up window is created after the main window. `messages`
  // counts every message the program shows.
  void SetStartupWindow(skin::TForm2* startup, const CountedMessageBoxes* messages = nullptr);

  // Connects the events of the main browser, which exists once the window
  // system has attached the form.
  void ConnectBrowser();

  // Runs before the main window is first drawn.
  void FormShow();
  // The main window closes: the program ends.
  void FormClose();
  void FormDestroy();

  // The keys the window answers whatever has the focus.
  bool KeyDown(const platform::KeyStroke& key);
  // What a reader's key asks for, from the key or the page's menu.
  void Run(ReaderCommand command);
  // F1: the course's help page, where the configuration has a help button.
  void ShowHelp();

  // tavrel --author, the course's files changed: the page shown again at
  // its place. With a new skin on screen (new_skin), a start-up that stopped
  // short of its first page (a line of settings.cfg ended it, or no start
  // button was named) goes on as it would have: what it had not loaded, then
  // the start button pressed.
  void ShowAgain(bool new_skin);
  // The browser area has a new place (the skin read again): the bars open
  // over the page follow it.
  void BrowserAreaMoved();

  void ShowPage(const std::string& name) override;
  void StartGame(const std::string& name) override;
  void RunProgram(const std::string& command_line) override;

  SkinButtons& buttons() { return buttons_; }
  WindowFrame& frame() { return frame_; }
  Navigation& navigation() { return navigation_; }
  ContinueStrip& continue_strip() { return strip_; }
  const FavouriteNote& favourite_note() const { return favourite_note_; }

  // The shared state.
  TCurDoc CurDoc;
  skin::SkinState skin;
  favourites::TFavFile favourites;
  std::string AppDir;
  std::uint8_t WindowNormal = 0;
  std::uint16_t RestoreBounds[4] = {0, 0, 0, 0};
  std::int32_t FontSizeIndex = 0;
  std::int32_t TextStyleIndex = 0;
  std::string SearchKeyword;
  std::uint32_t SavedVolume = 0;
  std::int32_t Resizing = 0;
  std::uint16_t LastButtonX = 0;
  std::uint16_t LastButtonY = 0;

 private:
  // False, after telling the learner, when the course folder or its data
  // folder cannot be written.
  bool CourseWritable();
  void ReadSaveCfg();
  // After the show handler, with the number of messages shown before it.
  void EndStartupAfterFault(std::size_t messages_before);
  // After the start page: the strip, where there is a place to go on from.
  void OfferToContinue(const std::optional<std::string>& stored);
  // The start-up's step after StartUp: the start button, the favourites page.
  void PressStartButton();
  platform::ScrollPlace PlaceOnPage();
  std::vector<platform::MenuItem> PageMenu(const platform::MenuContext& context);
  void PageMenuChosen(int command, const platform::MenuContext& context);
  platform::Browser* MainBrowser();

  platform::Platform& platform_;
  ErrorReport& report_;
  FavouriteNote favourite_note_;  // the favourites given, with the note
  Services services_;
  platform::Form form_;
  std::unique_ptr<platform::Timer> volume_upper_;
  std::unique_ptr<platform::Timer> volume_downer_;
  SkinButtons buttons_;
  std::unique_ptr<platform::Timer> timer1_;
  WindowFrame frame_;
  Navigation navigation_;
  Games games_;
  History history_;
  FindInPage find_;
  PageZoom zoom_;
  LastPlace last_place_;
  ContinueStrip strip_;
  NightReading night_;
  skin::TForm2* startup_ = nullptr;
  // How far the start-up came on its way to the first page.
  enum class Start {
    Running,
    Stopped,   // an error ended StartUp: what followed it did not run
    NoButton,  // StartUp done, but no start button to press
    Pressed,
  } start_ = Start::Running;
  std::optional<std::string> stored_place_;  // the last run's place, read before the start page
  const CountedMessageBoxes* messages_ = nullptr;
  bool marker_held_ = false;
};

}  // namespace tavrel::shell
