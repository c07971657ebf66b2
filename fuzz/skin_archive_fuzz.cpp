// skin.dll: the archive reader with the program's BMP check, and the look-up
// that puts a picture into a control. The input is what follows the lead-in.
//
// The archive is read twice, decoding the pixels and only checking the
// headers as the author's tool does: both must take the same entries and
// give the same picture sizes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/bmp_check.h"
#include "platform/form.h"
#include "skin/skin_library.h"

namespace {

using namespace tavrel;

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(skin::kSkinLeadIn, 'L');
  bytes.append(reinterpret_cast<const char*>(data), size);

  platform::BmpCheck decode;
  platform::BmpCheck headers(platform::BmpCheck::Pixels::Skip);
  const skin::SkinArchive full = skin::ParseSkinArchive(bytes, decode);
  const skin::SkinArchive listed = skin::ParseSkinArchive(bytes, headers);

  if (full.entries.size() != listed.entries.size() || full.damaged != listed.damaged) {
    Fail("the header check and the decoder read different archives");
  }
  if (full.data_sizes.size() != full.entries.size() || full.data_offsets.size() != full.entries.size()) {
    Fail("entry lists of different lengths");
  }
  for (std::size_t i = 0; i < full.entries.size(); ++i) {
    const auto& a = full.entries[i].picture;
    const auto& b = listed.entries[i].picture;
    if (!a != !b) Fail("a picture decoded by one reader only");
    if (!a) continue;
    if (a->width != b->width || a->height != b->height) Fail("picture sizes differ");
    if (a->pixels.size() != static_cast<std::size_t>(a->width) * static_cast<std::size_t>(a->height)) {
      Fail("pixel count does not match the size");
    }
    if (full.data_offsets[i] != std::string::npos &&
        full.data_offsets[i] + full.data_sizes[i] > bytes.size()) {
      Fail("entry data beyond the archive");
    }
  }

  platform::Form form("Form1");
  platform::Control& control = form.Add("img", platform::ControlKind::Image);
  for (const auto& entry : full.entries) skin::LoadSkinImage(control, entry.name, full.entries);
  skin::LoadSkinImage(control, "startup.bmp", full.entries);
  return 0;
}
