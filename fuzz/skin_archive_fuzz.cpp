// skin.dll: the archive reader with the program's BMP check, and the look-up
// that puts a picture into a control. The input is what follows the lead-in.
//
// The archive is read twice, decoding the pixels and only checking the
// headers as the author's tool does: both must take the same entries and
// give the same picture sizes. The picture budget is kept small here, so
// that inputs stay quick; what it refuses is the same at any size.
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

  constexpr std::uint64_t kBudget = 16u << 20;
  platform::BmpCheck decode;
  platform::BmpCheck headers(platform::BmpCheck::Pixels::Skip);
  const skin::SkinArchive full = skin::ParseSkinArchive(bytes, decode, kBudget);
  const skin::SkinArchive listed = skin::ParseSkinArchive(bytes, headers, kBudget);

  if (full.entries.size() != listed.entries.size() || full.damaged != listed.damaged) {
    Fail("the header check and the decoder read different archives");
  }
  if (full.data_sizes.size() != full.entries.size() || full.data_offsets.size() != full.entries.size() ||
      full.decoded_sizes.size() != full.entries.size()) {
    Fail("entry lists of different lengths");
  }
  if (full.decoded_total != listed.decoded_total || full.past_budget != listed.past_budget) {
    Fail("the two readers count the budget differently");
  }
  if (full.decoded_total > kBudget) Fail("pictures kept past the budget");
  std::uint64_t kept = 0;
  for (std::size_t i = 0; i < full.entries.size(); ++i) {
    const auto& a = full.entries[i].picture;
    const auto& b = listed.entries[i].picture;
    if (!a != !b) Fail("a picture decoded by one reader only");
    if (!a) continue;
    kept += full.decoded_sizes[i];
    if (full.decoded_sizes[i] !=
        static_cast<std::uint64_t>(a->width) * static_cast<std::uint64_t>(a->height) * 4) {
      Fail("decoded size does not match the picture");
    }
    if (a->width != b->width || a->height != b->height) Fail("picture sizes differ");
    if (a->pixels.size() != static_cast<std::size_t>(a->width) * static_cast<std::size_t>(a->height)) {
      Fail("pixel count does not match the size");
    }
    if (full.data_offsets[i] != std::string::npos && full.data_offsets[i] + full.data_sizes[i] > bytes.size()) {
      Fail("entry data beyond the archive");
    }
  }

  if (kept != full.decoded_total) Fail("the total is not the sum of the pictures kept");

  platform::Form form("Form1");
  platform::Control& control = form.Add("img", platform::ControlKind::Image);
  for (const auto& entry : full.entries) skin::LoadSkinImage(control, entry.name, full.entries);
  skin::LoadSkinImage(control, "startup.bmp", full.entries);
  return 0;
}
