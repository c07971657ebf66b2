#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

inline constexpr std::size_t kSkinLeadIn = 39716;

// The most memory the decoded pictures of one archive may take, four bytes a
// pixel. That is what they cost once shown too: each picture is held once,
// and every control that shows it draws from those pixels, scaled as it is
// drawn. Far above any real skin (the demo's take 7 MB), and small enough
// that the program, its web engine's processes included, stays within
// 700 MB whatever a few kilobytes of hostile run-length data claim. A
// picture that would go past it is refused as damaged before it is decoded.
inline constexpr std::uint64_t kSkinPictureBudget = 128ull << 20;

// Outcome of reading an archive: the entries read, and whether the read
// stopped at a fault (the last entry then holds what it got).
struct SkinArchive {
  TDovImages entries;
  bool damaged = false;
  std::string fault;  // what went wrong, for the author's tool
  // Data sizes as stored, one per entry, for listings.
  std::vector<std::size_t> data_sizes;
  // Where each entry's data starts in the bytes, for unpacking; npos for an
  // entry whose data length was never read.
  std::vector<std::size_t> data_offsets;
  // Decoded sizes (width * height * 4), one per entry: 0 without a picture;
  // for a picture refused for the budget, what it would have taken.
  std::vector<std::uint64_t> decoded_sizes;
  std::uint64_t decoded_total = 0;  // of the pictures kept
  bool past_budget = false;         // the fault is the budget
};

// Parses the bytes of a whole skin.dll. Every picture is decoded at once,
// each only once its headers show that it fits in what is left of budget.
SkinArchive ParseSkinArchive(std::string_view bytes, platform::ImageDecoder& decoder,
                             std::uint64_t budget = kSkinPictureBudget);

// A skin.dll larger than twice the budget, or than this where the budget is
// small, is refused before it is read.
inline constexpr std::uint64_t kMinSkinFileLimit = 64u << 20;

// Reads app_dir + "skin.dll" into images, reporting any failure with the
// skin message; what was read before the failure is kept.
void LoadSkinLibrary(const std::string& app_dir, platform::ImageDecoder& decoder, platform::MessageBoxes& boxes,
                     TDovImages& images, std::uint64_t budget = kSkinPictureBudget);

// Puts the picture called name (any letter case; the last match wins) into
// the control; an entry without a picture clears it; no match changes nothing.
void LoadSkinImage(platform::Control& control, std::string_view name, const TDovImages& images);

// The same look-up for a picture holder that is not a control.
void LoadSkinImage(platform::PictureRef& holder, std::string_view name, const TDovImages& images);

}  // namespace tavrel::skin
