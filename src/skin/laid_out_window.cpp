#include "skin/laid_out_window.h"

#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "skin/skin_library.h"

namespace tavrel::skin {

bool LayOutMainWindow(const std::string& app_dir, platform::ImageDecoder& decoder, platform::MessageBoxes& boxes,
                      platform::Process& process, platform::Form& form, SkinState& state) {
  BuildMainFormDesign(form);
  LoadSkinLibrary(app_dir, decoder, boxes, state.SkinImages);
  MainFormConfig config(form, state, boxes, process, app_dir);
  if (!ApplyConfiguration(ReadConfigLines(app_dir, boxes), config)) return false;
  config.FinishLayout();
  return true;
}

}  // namespace tavrel::skin
