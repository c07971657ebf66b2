#include "favourites/fav_page.h"

#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::favourites {

namespace {

std::string WithNumber(const std::string& piece, const std::string& delete_n) {
  const std::size_t at = base::Pos("delete=", base::LowerAscii(piece));
  if (at == 0) return piece;
  std::string row = piece;
  row.replace(at - 1, 7, delete_n);
  return row;
}

}  // namespace

std::string FavouritesPageText(const TFavFile& store, const pages::TDovTemplate& pattern,
                               const std::function<bool(const std::string& page_path)>& page_exists) {
  static const std::string untitled = base::W("Без названия");
  std::string text = pattern.prefix;
  for (std::size_t n = 0; n < kFavRecords; ++n) {
    if (store.IsFree(n)) continue;
    const std::string path = store.PagePath(n);
    if (!page_exists(path)) continue;
    const std::string d = "delete=" + std::to_string(n);
    const std::string title = store.Title(n);
    const std::string link =
        "<a href=\"" + path + "\" class=\"template_favor_link\">" + (title.empty() ? untitled : title) + "</a>";
    if (n % 2 == 0) {
      text += WithNumber(pattern.pre_even, d) + link + WithNumber(pattern.post_even, d);
    } else {
      text += WithNumber(pattern.pre_odd_row, d) + link + WithNumber(pattern.post_odd_row, d);
    }
  }
  return text;
}

void RenderFavorites(const std::string& app_dir, const TFavFile& store, const pages::TDovTemplate& pattern) {
  const std::string data = app_dir + "data\\";
  const std::string text = FavouritesPageText(
      store, pattern, [&data](const std::string& path) { return base::FileExists(data + path); });
  // Rebuilt from the store at every showing: no need to wait for the disk.
  base::WriteFileAtomic(data + "fav.tmp", text + "\r\n", base::Durability::Scratch);
}

}  // namespace tavrel::favourites
