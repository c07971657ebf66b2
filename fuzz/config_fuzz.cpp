// settings.cfg: the decoder, every section handler of the main window and
// the layout pass, on the main window as designed.
//
// The first byte picks the form of the rest: even, the raw file (padded with
// zero words, which read as line ends, to the full size); odd, plain lines
// that go through the encoder first, so the handlers see text the fuzzer can
// shape. Either way the decoded lines are applied.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "fuzz_support.h"
#include "platform/form.h"
#include "skin/config_file.h"
#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "skin/skin_state.h"

namespace {

using namespace tavrel;

std::vector<std::string> PlainLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\0') {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// A few pictures under names the demo course and the tests use.
void AddPictures(skin::SkinState& state) {
  const char* names[] = {"frame_t.bmp", "btn_home_n.bmp", "btn_home_p.bmp", "logo.bmp", "a.bmp"};
  int size = 1;
  for (const char* name : names) {
    auto picture = std::make_shared<platform::Picture>();
    picture->width = size * 7;
    picture->height = size * 3;
    picture->pixels.assign(static_cast<std::size_t>(picture->width * picture->height), 0xFF000000u);
    state.SkinImages.push_back({name, picture});
    ++size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string file;
  if (data[0] % 2 == 0) {
    file.assign(rest.substr(0, skin::kConfigFileSize));
    file.resize(skin::kConfigFileSize, '\0');
  } else {
    const std::vector<std::string> lines = PlainLines(rest);
    if (!skin::EncodeConfig(lines, file)) return 0;
    // What was encoded comes back unchanged.
    if (skin::DecodeConfig(file) != lines) {
      std::fputs("decoded lines differ from the encoded ones\n", stderr);
      std::abort();
    }
  }
  const skin::TDovDecoded lines = skin::DecodeConfig(file);

  // Cancel lets the pass go on after a configuration error box.
  fuzz::QuietBoxes boxes(platform::Answer::Cancel);
  fuzz::ThrowingProcess process;
  platform::Form form("Form1");
  skin::BuildMainFormDesign(form);
  skin::SkinState state;
  AddPictures(state);
  skin::MainFormConfig config(form, state, boxes, process, "C:\\Course\\");
  try {
    skin::ApplyConfiguration(lines, config);
    config.FinishLayout();
  } catch (const base::Error&) {
    // A bad number or colour ends the start-up sequence; the program goes on.
  } catch (const fuzz::Exited&) {
  }
  return 0;
}
