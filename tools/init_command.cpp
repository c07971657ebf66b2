// tavrel-tool init: a starter course as UTF-8 sources, small enough to read
// in one sitting, that `build` makes into a course `check` finds nothing in.
// The pictures are drawn here, so the tool needs no resources beside it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "command.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool init DIR\n"
    "\n"
    "Makes DIR, which must not exist or be empty, the UTF-8 sources of a small\n"
    "course: settings.txt with every key and a comment on each, skin/ with its\n"
    "pictures (startup.bmp and settings.bmp included, in the sizes the\n"
    "program shows), three pages with their templates, an include and a\n"
    "picture, the favourites and search patterns, two text styles and\n"
    "save.cfg. 'tavrel-tool build DIR OUT' makes the course; the format is\n"
    "described in tavrel-course(5).\n"
    "\n"
    "Example: tavrel-tool init my-course && tavrel-tool build my-course my-course.out\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

// --- pictures ---------------------------------------------------------------

struct Rgb {
  std::uint8_t r, g, b;
};

// An 8-bit picture with its own palette, written as an RLE8 bitmap: the
// frame's sides are as tall as the largest window, and runs keep them small.
class Picture {
 public:
  Picture(int width, int height, std::vector<Rgb> palette, std::uint8_t fill = 0)
      : w_(width), h_(height), palette_(std::move(palette)), px_(static_cast<std::size_t>(width * height), fill) {}

  void Set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y * w_ + x)] = c;
  }
  void Fill(int x, int y, int w, int h, std::uint8_t c) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
  }
  void Frame(int x, int y, int w, int h, std::uint8_t c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
  }
  void Line(int x0, int y0, int x1, int y1, std::uint8_t c, int thick = 2) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
      const int x = x0 + (steps == 0 ? 0 : (x1 - x0) * s / steps);
      const int y = y0 + (steps == 0 ? 0 : (y1 - y0) * s / steps);
      Fill(x, y, thick, thick, c);
    }
  }
  void Each(const std::function<std::uint8_t(int, int)>& f) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) Set(x, y, f(x, y));
    }
  }

  std::string Bmp() const {
    std::string data;
    for (int y = h_ - 1; y >= 0; --y) {  // bottom-up
      for (int x = 0; x < w_;) {
        const std::uint8_t c = px_[static_cast<std::size_t>(y * w_ + x)];
        int run = 1;
        while (x + run < w_ && run < 255 && px_[static_cast<std::size_t>(y * w_ + x + run)] == c) ++run;
        data += static_cast<char>(run);
        data += static_cast<char>(c);
        x += run;
      }
      data += std::string("\0\0", 2);
    }
    data += std::string("\0\1", 2);
    const std::uint32_t colours = static_cast<std::uint32_t>(palette_.size());
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    std::string out = "BM";
    Put32(out, offset + static_cast<std::uint32_t>(data.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w_));
    Put32(out, static_cast<std::uint32_t>(h_));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 1);  // RLE8
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
    for (const Rgb& c : palette_) {
      out += static_cast<char>(c.b);
      out += static_cast<char>(c.g);
      out += static_cast<char>(c.r);
      out += '\0';
    }
    return out + data;
  }

 private:
  static void Put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  static void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
  }
  int w_, h_;
  std::vector<Rgb> palette_;
  std::vector<std::uint8_t> px_;
};

// The starter's colours: a dark blue header, a pale frame.
const std::vector<Rgb> kPalette = {
    {0x1F, 0x3A, 0x5F},  // 0 header
    {0xFF, 0xFF, 0xFF},  // 1 white
    {0xE8, 0xEE, 0xF4},  // 2 frame (BACKGROUND_color)
    {0xB8, 0xC6, 0xD6},  // 3 frame edge
    {0x2E, 0x6D, 0xB4},  // 4 button
    {0x1A, 0x4A, 0x80},  // 5 button pressed
    {0x4A, 0x8C, 0xD8},  // 6 button under the pointer
    {0xC0, 0x39, 0x2B},  // 7 close
    {0x27, 0xAE, 0x60},  // 8 apply
    {0x15, 0x2A, 0x45},  // 9 header dark
    {0xF5, 0xC5, 0x42},  // 10 logo
};

// Header pictures stand on the header's colour, 40 high like HEADER_height.
Picture HeaderPiece(int width) { return Picture(width, 40, kPalette, 0); }

using Icon = std::function<void(Picture&, int x, int y, std::uint8_t c)>;

void HomeIcon(Picture& p, int x, int y, std::uint8_t c) {
  p.Line(x, y + 8, x + 9, y, c);
  p.Line(x + 9, y, x + 18, y + 8, c);
  p.Frame(x + 3, y + 8, 13, 9, c);
}
void PlusIcon(Picture& p, int x, int y, std::uint8_t c) {
  p.Fill(x + 8, y, 3, 18, c);
  p.Fill(x, y + 8, 19, 3, c);
}
void ListIcon(Picture& p, int x, int y, std::uint8_t c) {
  for (int k = 0; k < 4; ++k) p.Fill(x, y + 1 + 5 * k, 18, 2, c);
}
void GearIcon(Picture& p, int x, int y, std::uint8_t c) {
  p.Frame(x + 3, y + 3, 12, 12, c);
  p.Frame(x + 4, y + 4, 10, 10, c);
  p.Fill(x + 8, y, 3, 18, c);
  p.Fill(x, y + 8, 19, 3, c);
  p.Fill(x + 7, y + 7, 5, 5, 1);
}
void CrossIcon(Picture& p, int x, int y, std::uint8_t c) {
  p.Line(x + 1, y, x + 17, y + 16, c);
  p.Line(x + 17, y, x + 1, y + 16, c);
}

struct File {
  std::string name;
  std::string bytes;
};

void AddPictures(std::vector<File>& files) {
  const auto add = [&](const std::string& name, const Picture& p) { files.push_back({"skin/" + name, p.Bmp()}); };

  Picture header(1, 40, kPalette, 0);
  header.Fill(0, 38, 1, 2, 9);
  add("header.bmp", header);

  Picture logo = HeaderPiece(40);
  logo.Fill(8, 8, 24, 24, 10);
  logo.Fill(19, 8, 2, 24, 0);
  add("logo.bmp", logo);

  // The course's name stands here; a plain strip until the author draws it.
  Picture name = HeaderPiece(200);
  name.Fill(8, 27, 184, 2, 10);
  add("name.bmp", name);

  Picture min = HeaderPiece(40), max = HeaderPiece(40), close = HeaderPiece(40);
  min.Fill(13, 25, 14, 2, 1);
  max.Frame(13, 13, 14, 14, 1);
  max.Fill(13, 14, 14, 1, 1);
  close.Line(13, 13, 26, 26, 1);
  close.Line(26, 13, 13, 26, 1);
  add("ico_min.bmp", min);
  add("ico_max.bmp", max);
  add("ico_close.bmp", close);

  // The frame: the band above the browser area is DATACENTER_top (40) high,
  // the one below DATACENTER_bottom (30), the sides DATACENTER_left and
  // _right (20) wide. The left side is drawn from x 0, the right from
  // W - 100, both from the top down and never scaled: the right pieces are
  // 100 wide, and the middle pieces as tall as the largest window.
  const auto band = [&](int w, int h, bool edge_at_bottom) {
    Picture p(w, h, kPalette, 2);
    p.Fill(0, edge_at_bottom ? h - 1 : 0, w, 1, 3);
    return p;
  };
  add("f_t.bmp", band(16, 40, true));
  add("f_tl.bmp", band(20, 40, true));
  add("f_tr.bmp", band(20, 40, true));
  add("f_b.bmp", band(16, 30, false));
  add("f_bl.bmp", band(20, 30, false));
  add("f_br.bmp", band(20, 30, false));
  const auto side = [&](int w, int h, int edge_x) {
    Picture p(w, h, kPalette, 2);
    p.Fill(edge_x, 0, 1, h, 3);
    return p;
  };
  add("f_lt.bmp", side(20, 20, 19));
  add("f_l.bmp", side(20, 2500, 19));
  add("f_lb.bmp", side(20, 20, 19));
  add("f_rt.bmp", side(100, 20, 80));
  add("f_r.bmp", side(100, 2500, 80));
  add("f_rb.bmp", side(100, 20, 80));

  Picture grip(16, 16, kPalette, 2);
  for (int k = 0; k < 3; ++k) grip.Line(15 - 4 * k - 3, 15, 15, 15 - 4 * k - 3, 3, 1);
  add("grip.bmp", grip);

  // Buttons: 110 x 26 as their BUTTON lines say; a picture of another size
  // would be drawn from the corner, not scaled.
  const struct {
    const char* name;
    Icon icon;
  } buttons[] = {{"home", HomeIcon}, {"favadd", PlusIcon}, {"favs", ListIcon}, {"prefs", GearIcon}};
  for (const auto& b : buttons) {
    const std::uint8_t colours[3] = {4, 5, 6};
    const char* suffix[3] = {"_n", "_p", "_h"};
    for (int s = 0; s < 3; ++s) {
      Picture p(110, 26, kPalette, colours[s]);
      p.Frame(0, 0, 110, 26, s == 1 ? 9 : 3);
      b.icon(p, 46, 4, 1);
      add(std::string("b_") + b.name + suffix[s] + ".bmp", p);
    }
  }
  for (int s = 0; s < 3; ++s) {
    Picture p(40, 26, kPalette, s == 1 ? 5 : s == 2 ? 6 : 4);
    p.Frame(0, 0, 40, 26, 3);
    CrossIcon(p, 11, 4, 1);
    add(std::string("b_exit") + (s == 0 ? "_n" : s == 1 ? "_p" : "_h") + ".bmp", p);
  }

  // Reserved names. The start-up window shows the top-left 400 x 300.
  Picture startup(400, 300, kPalette, 0);
  startup.Each([](int, int y) { return static_cast<std::uint8_t>(y < 200 ? 0 : 9); });
  startup.Fill(150, 60, 100, 100, 10);
  startup.Fill(198, 60, 4, 100, 0);
  startup.Fill(40, 230, 320, 4, 10);
  add("startup.bmp", startup);

  // The settings dialog is 400 x 300 and lays invisible hot spots over this
  // picture: the drag strip (4,0 442x19), Close (385,0 15x15), Apply
  // (293,267 91x33); the size list at 216,155 and the style list at 216,211
  // (152x23) are drawn over it.
  Picture settings(400, 300, kPalette, 2);
  settings.Frame(0, 0, 400, 300, 3);
  settings.Fill(0, 0, 400, 19, 0);
  settings.Fill(385, 0, 15, 15, 7);
  settings.Line(388, 3, 396, 11, 1, 1);
  settings.Line(396, 3, 388, 11, 1, 1);
  settings.Fill(40, 160, 160, 2, 3);
  settings.Fill(40, 216, 160, 2, 3);
  settings.Fill(293, 267, 91, 30, 8);
  settings.Line(320, 282, 332, 292, 1);
  settings.Line(332, 292, 356, 272, 1);
  add("settings.bmp", settings);
}

// --- texts --------------------------------------------------------------------

constexpr std::string_view kSettings = R"(; Настройки курса. tavrel-tool build делает из этого файла settings.cfg.
; Строка: КЛЮЧ=значение; всё после ";" — комментарий. Ключи и их смысл:
; man 5 tavrel-course. Строки применяются по порядку.

; Окно: ширина и высота в точках (от 400 до 2500 и от 300 до 2500).
MAINFORM_width=1040
MAINFORM_height=800

; Рабочая область (страница): top — от нижнего края заголовка, bottom и
; right — отступы от краёв окна; top раньше bottom, left раньше right.
; Меньше 985 x 675 точек она не бывает: окно растёт до этого.
DATACENTER_top=40
DATACENTER_bottom=30
DATACENTER_left=20
DATACENTER_right=20

; Заголовок: высота и картинки (фон растягивается; значки в свой размер).
HEADER_height=40
HEADER_bg=header.bmp
HEADER_ico_min=ico_min.bmp
HEADER_ico_max=ico_max.bmp
HEADER_ico_clo=ico_close.bmp
HEADER_ico_logo=logo.bmp
HEADER_ico_name=name.bmp

; Цвет фона RRGGBB и куски рамки вокруг рабочей области.
BACKGROUND_color=E8EEF4
BACKGROUND_top_center=f_t.bmp
BACKGROUND_top_left=f_tl.bmp
BACKGROUND_top_right=f_tr.bmp
BACKGROUND_mid_left_top=f_lt.bmp
BACKGROUND_mid_left_mid=f_l.bmp
BACKGROUND_mid_left_bot=f_lb.bmp
BACKGROUND_mid_right_top=f_rt.bmp
BACKGROUND_mid_right_mid=f_r.bmp
BACKGROUND_mid_right_bot=f_rb.bmp
BACKGROUND_bottom_center=f_b.bmp
BACKGROUND_bottom_left=f_bl.bmp
BACKGROUND_bottom_right=f_br.bmp
BACKGROUND_resizer=grip.bmp

; Поле поиска: программа его не показывает, в нём хранится запрос.
; Ищут через форму в шаблоне страниц.
SEARCH_left=600
SEARCH_top=8
SEARCH_width=160
SEARCH_height=20
SEARCH_text=
SEARCH_color=FFFFFF
SEARCH_halign=l
SEARCH_valign=t

; Кнопки: тип,действие,параметр,x,y,ширина,высота,обычная картинка,
; нажатая,под указателем,четвёртая (не показывается),visual (не читается),
; по горизонтали (l, с — кириллическая, r),по вертикали (t, m, b),
; y — от нижнего края заголовка; при r x — от правого края окна.
BUTTON1=data,html,home.html,20,7,110,26,b_home_n.bmp,b_home_p.bmp,b_home_h.bmp,b_home_n.bmp,none,l,t,
BUTTON2=system,favorites_add,,140,7,110,26,b_favadd_n.bmp,b_favadd_p.bmp,b_favadd_h.bmp,b_favadd_n.bmp,none,l,t,
BUTTON3=data,html,bookmarks.html,260,7,110,26,b_favs_n.bmp,b_favs_p.bmp,b_favs_h.bmp,b_favs_n.bmp,none,l,t,
BUTTON4=system,prefs,,70,7,110,26,b_prefs_n.bmp,b_prefs_p.bmp,b_prefs_h.bmp,b_prefs_n.bmp,none,r,t,
BUTTON5=system,exit,,20,7,40,26,b_exit_n.bmp,b_exit_p.bmp,b_exit_h.bmp,b_exit_n.bmp,none,r,t,

; Стили текста для окна настроек: название,обычный размер,крупный размер.
SKIN1=Обычный,classic.css,classic_big.css
SKIN2=Контрастный,contrast.css,contrast_big.css

; Кнопка, которую программа нажимает при запуске (с 1; 0 — никакую).
START_button=1
)";

constexpr std::string_view kTop = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="windows-1251">
<link rel="stylesheet" href="style.css">
</head>
<body>
<!-- Строки шаблона склеиваются без пробелов между ними. -->
<div class="top">
<form class="search" action="search.html" method="get"><input type="text" name="keyword" size="20" aria-label="Поиск по курсу" placeholder="Поиск по курсу"> <input type="submit" name="submit" value="Найти"></form>
<a href="?add">Добавить в избранное</a> | <a href="bookmarks.html">Избранное</a> | <a href="?opt">Размер и стиль текста</a>
</div>
<div class="page">
)";

constexpr std::string_view kBottom = R"(</div>
</body>
</html>
)";

constexpr std::string_view kMenu = R"(<div class="menu">
<a href="home.html">Начало</a> &middot;
<a href="lesson.html">Урок</a> &middot;
<a href="bookmarks.html">Избранное</a>
</div>
)";

// Not index.html: the search passes over pages of that name.
constexpr std::string_view kIndex = R"(<? template_top=top.html;
template_bot=bottom.html;
TITLE=Начало;
KEYWORDS=начало;
?>
<? include('data\parts\menu.inc') ?>
<h1>Новый курс</h1>
<p>Это начальная страница курса. Исходники страниц — в UTF-8; команда
<code>tavrel-tool build</code> переводит их в кодировку программы.</p>
<p>Дальше: <a href="lesson.html">первый урок</a>.</p>
)";

constexpr std::string_view kLesson = R"(<? template_top=top.html;
template_bot=bottom.html;
TITLE=Первый урок;
KEYWORDS=урок;
?>
<? include('data\parts\menu.inc') ?>
<h1>Первый урок</h1>
<p>Ссылки и картинки считаются от папки data, где бы ни лежала страница.</p>
<p><img src="images/scheme.svg" width="320" height="120" alt="Схема: страница, шаблон и вставка"></p>
<p><a href="home.html">Назад, к началу</a>.</p>
)";

constexpr std::string_view kBookmarks = R"(<? template_top=top.html;
template_bot=bottom.html;
TITLE=Избранное;
KEYWORDS=избранное;
?>
<? include('data\parts\menu.inc') ?>
<h1>Избранное</h1>
<p>Здесь собраны страницы, добавленные кнопкой со знаком «плюс».</p>
<? include('data\fav.tmp') ?>
)";

constexpr std::string_view kScheme = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="320" height="120" viewBox="0 0 320 120" role="img">
<title>Страница, шаблон и вставка</title>
<rect x="10" y="10" width="90" height="100" fill="#e8eef4" stroke="#1f3a5f"/>
<rect x="115" y="10" width="90" height="100" fill="#ffffff" stroke="#1f3a5f"/>
<rect x="220" y="10" width="90" height="100" fill="#f5c542" stroke="#1f3a5f"/>
<text x="55" y="65" font-size="14" text-anchor="middle">шаблон</text>
<text x="160" y="65" font-size="14" text-anchor="middle">страница</text>
<text x="265" y="65" font-size="14" text-anchor="middle">вставка</text>
</svg>
)";

// Pattern lines are key=value; and the program lower-cases them whole.
constexpr std::string_view kFavourites = R"(prefix=<ul class="favs">;
pre_odd_row=<li class="odd">;
post_odd_row= <a class="del" href="?delete=">убрать</a></li>;
pre_even=<li class="even">;
post_even= <a class="del" href="?delete=">убрать</a></li>;
postfix=</ul>;
empty=<p>Избранное пусто.</p>;
)";

constexpr std::string_view kSearch =
    R"(prefix=<!DOCTYPE html><html lang="ru"><head><meta charset="windows-1251"><link rel="stylesheet" href="style.css"></head><body><div class="page"><h1>Результаты поиска</h1><table class="results">;
pre_odd_row=<tr class="odd"><td>;
post_odd_row=</td></tr>;
pre_even=<tr class="even"><td>;
post_even=</td></tr>;
middle=</td><td>страница курса;
postfix=</table><p><a href="home.html">На начальную страницу</a></p></div></body></html>;
empty=<!DOCTYPE html><html lang="ru"><head><meta charset="windows-1251"><link rel="stylesheet" href="style.css"></head><body><div class="page"><h1>Результаты поиска</h1><p>Ничего не найдено.</p><p><a href="home.html">На начальную страницу</a></p></div></body></html>;
)";

std::string Sheet(std::string_view background, std::string_view text, std::string_view link, int size) {
  return "/* Стиль текста; окно настроек копирует его в data/style.css. */\n"
         "body { margin: 0; background: #" +
         std::string(background) + "; color: #" + std::string(text) + "; font: " + std::to_string(size) +
         "px/1.5 sans-serif; }\n"
         "a { color: #" +
         std::string(link) +
         "; }\n"
         ".top { padding: 6px 16px; border-bottom: 1px solid #b8c6d6; }\n"
         ".search { float: right; margin: 0; }\n"
         ".page { padding: 8px 24px; }\n"
         ".menu { margin: 8px 0; }\n"
         "table.results td { padding: 2px 8px; }\n";
}

std::vector<File> StarterFiles() {
  std::vector<File> files = {
      {"settings.txt", std::string(kSettings)},
      {"save.cfg", "0\r\n0\r\n"},
      {"data/home.html", std::string(kIndex)},
      {"data/lesson.html", std::string(kLesson)},
      {"data/bookmarks.html", std::string(kBookmarks)},
      {"data/parts/menu.inc", std::string(kMenu)},
      {"data/images/scheme.svg", std::string(kScheme)},
      {"data/patterns/top.html", std::string(kTop)},
      {"data/patterns/bottom.html", std::string(kBottom)},
      {"data/patterns/favorities.tpl", std::string(kFavourites)},
      {"data/patterns/search.tpl", std::string(kSearch)},
      {"data/classic.css", Sheet("ffffff", "1b1b1b", "1f5fa8", 16)},
      {"data/classic_big.css", Sheet("ffffff", "1b1b1b", "1f5fa8", 21)},
      {"data/contrast.css", Sheet("000000", "ffffff", "ffd54a", 16)},
      {"data/contrast_big.css", Sheet("000000", "ffffff", "ffd54a", 21)},
  };
  AddPictures(files);
  return files;
}

}  // namespace

int RunInitCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  const auto parsed = ParseArgs(args, {});
  if (!parsed) return Usage("unknown option for init");
  if (parsed->positional.size() != 1) return Usage("init takes one folder DIR");
  const std::string dir(parsed->positional[0]);
  if (dir.empty()) return Usage("an empty folder name");
  std::error_code ec;
  const fs::path root(dir);
  if (fs::exists(root, ec) && !(fs::is_directory(root, ec) && fs::is_empty(root, ec))) {
    throw Failure(ShownName(dir) + ": exists and is not an empty folder; nothing written");
  }
  const std::vector<File> files = StarterFiles();
  for (const File& f : files) {
    fs::create_directories((root / f.name).parent_path(), ec);
    if (ec) throw Failure(ShownName(dir) + ": cannot make its folders: " + ec.message());
    WriteOutputFile((root / f.name).string(), f.bytes);
  }
  WriteStdout("made " + std::to_string(files.size()) + " files in " + ShownName(dir) +
              "\nnext: tavrel-tool build " + dir + " OUT && tavrel-tool check OUT\n");
  return kExitOk;
}

}  // namespace tavrel::tool
