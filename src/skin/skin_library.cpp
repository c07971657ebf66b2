#include "skin/skin_library.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::skin {

namespace {

// Takes "<digits>|" off the front of data; false when there is no "|" or
// the digits do not form a number.
bool TakeLength(std::string_view& data, std::size_t& length, std::string& fault) {
  const std::size_t bar = data.find('|');
  if (bar == std::string_view::npos) {
    fault = "no \"|\" after a length";
    return false;
  }
  const auto number = base::ParseInt(data.substr(0, bar));
  if (!number || *number < 0) {
    fault = "length \"" + std::string(data.substr(0, bar)) + "\" is not a number";
    return false;
  }
  length = static_cast<std::size_t>(*number);
  data.remove_prefix(bar + 1);
  return true;
}

}  // namespace

SkinArchive ParseSkinArchive(std::string_view bytes, platform::ImageDecoder& decoder, std::uint64_t budget) {
  SkinArchive archive;
  std::string_view data = bytes.size() > kSkinLeadIn ? bytes.substr(kSkinLeadIn) : std::string_view();
  while (!data.empty()) {
    archive.entries.emplace_back();
    archive.data_sizes.push_back(0);
    archive.data_offsets.push_back(std::string_view::npos);
    archive.decoded_sizes.push_back(0);
    SkinImage& entry = archive.entries.back();
    std::size_t length = 0;
    if (!TakeLength(data, length, archive.fault)) {
      archive.damaged = true;
      break;
    }
    entry.name = std::string(data.substr(0, length));
    data.remove_prefix(std::min(length, data.size()));
    if (!TakeLength(data, length, archive.fault)) {
      archive.damaged = true;
      break;
    }
    const std::string_view picture = data.substr(0, std::min(length, data.size()));
    archive.data_sizes.back() = picture.size();
    archive.data_offsets.back() = static_cast<std::size_t>(picture.data() - bytes.data());
    data.remove_prefix(picture.size());
    if (base::Contains(entry.name, "bmp")) {
      const std::uint64_t left = budget - archive.decoded_total;
      const auto past_budget = [&](std::uint64_t size) {
        archive.decoded_sizes.back() = size;
        archive.fault = "picture \"" + entry.name + "\" would take " + std::to_string(size) +
                        " bytes decoded, past the " + std::to_string(budget) +
                        " bytes all the pictures of the archive may take";
        archive.damaged = true;
        archive.past_budget = true;
      };
      if (const auto size = decoder.DecodedBytes(picture); size && *size > left) {
        past_budget(*size);
        break;
      }
      entry.picture = decoder.DecodeBmp(picture);
      if (!entry.picture) {
        archive.fault = "picture \"" + entry.name + "\" cannot be decoded";
        archive.damaged = true;
        break;
      }
      // The headers may not have told (a decoder that reads them otherwise).
      const std::uint64_t size =
          static_cast<std::uint64_t>(entry.picture->width) * static_cast<std::uint64_t>(entry.picture->height) * 4;
      if (size > left) {
        entry.picture.reset();
        past_budget(size);
        break;
      }
      archive.decoded_sizes.back() = size;
      archive.decoded_total += size;
    }
  }
  return archive;
}

void LoadSkinLibrary(const std::string& app_dir, platform::ImageDecoder& decoder, platform::MessageBoxes& boxes,
                     TDovImages& images, std::uint64_t budget) {
  SkinArchive archive;
  // An archive is read whole: one far larger than the pictures it may hold
  // is refused unread.
  const std::string file = app_dir + "skin.dll";
  if (base::RegularFileSize(file) > std::max<std::uint64_t>(2 * budget, kMinSkinFileLimit)) {
    archive.damaged = true;
  } else {
    try {
      archive = ParseSkinArchive(base::ReadFile(file), decoder, budget);
    } catch (const base::IoError&) {
      archive.damaged = true;
    }
  }
  for (auto& entry : archive.entries) images.push_back(std::move(entry));
  if (archive.damaged) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
               base::W("Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение."));
  }
}

void LoadSkinImage(platform::PictureRef& holder, std::string_view name, const TDovImages& images) {
  const std::string wanted = base::LowerAscii(name);
  for (const auto& entry : images) {
    if (base::LowerAscii(entry.name) == wanted) holder = entry.picture;
  }
}

void LoadSkinImage(platform::Control& control, std::string_view name, const TDovImages& images) {
  const std::string wanted = base::LowerAscii(name);
  const SkinImage* found = nullptr;
  for (const auto& entry : images) {
    if (base::LowerAscii(entry.name) == wanted) found = &entry;
  }
  if (found) control.SetPicture(found->picture);
}

}  // namespace tavrel::skin
