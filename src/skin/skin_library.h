#pragma once

#include <string>
#include <string_view>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

inline constexpr std::size_t kSkinLeadIn = 39716;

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
};

// Parses the bytes of a whole skin.dll. Every picture is decoded at once.
SkinArchive ParseSkinArchive(std::string_view bytes, platform::ImageDecoder& decoder);

// Reads app_dir + "skin.dll" into images, reporting any failure with the
// skin message; what was read before the failure is kept.
void LoadSkinLibrary(const std::string& app_dir, platform::ImageDecoder& decoder,
                     platform::MessageBoxes& boxes, TDovImages& images);

// Puts the picture called name (any letter case; the last match wins) into
// the control; an entry without a picture clears it; no match changes nothing.
void LoadSkinImage(platform::Control& control, std::string_view name, const TDovImages& images);

// The same look-up for a picture holder that is not a control.
void LoadSkinImage(platform::PictureRef& holder, std::string_view name, const TDovImages& images);

}  // namespace tavrel::skin
