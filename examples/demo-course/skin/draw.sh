#!/usr/bin/env bash
# Draws the demo course's skin pictures into this folder as 24-bit BMP files.
# Run by hand after changing a picture (needs ImageMagick 6 and the DejaVu
# fonts); the build only packs the BMP files into skin.dll. The sizes follow
# ../settings.txt: a 1100 x 800 window, header 41, browser area 40 below the
# header, 20 from the sides and 30 from the bottom.
set -euo pipefail
cd "$(dirname "$0")"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

bold=DejaVu-Sans-Bold
regular=DejaVu-Sans
# The top row's labels: narrow letters let all eight buttons stand in one
# row of an 800-pixel window.
condensed=DejaVu-Sans-Condensed-Bold

# The palette of the built-in splash: browns, ambers, cream.
header_top='#6e4427'
header_bottom='#4b2b16'
amber='#c88a35'
amber_dark='#9c6422'
band_top='#f4e9d0'
band_bottom='#e7d5b1'
margin="$band_bottom"
rule='#c7ae84'
status_bottom='#dcc69c'
page='#fbf8f1'
ink='#5a3a20'
cream='#f6e6c8'

# Pictures the program shows are BMP files of 24 bits, no alpha.
save() { convert "$1" -alpha off -type TrueColor "BMP3:$2"; }

# --- shared backgrounds -------------------------------------------------------

# The header, one pixel wide: a brown gradient over an amber edge.
convert -size 1x39 "gradient:$header_top-$header_bottom" \
  \( -size 1x1 "xc:$amber" \) \( -size 1x1 "xc:$amber_dark" \) -append "$tmp/header.png"
header_bg() { convert "$tmp/header.png" -scale "$1x41!" "$2"; }

# The band under the header that holds the buttons, 40 high (the browser
# area's top gap), with a rule along the browser area's top edge.
convert -size 1x39 "gradient:$band_top-$band_bottom" \( -size 1x1 "xc:$rule" \) -append \
  "$tmp/band.png"
band_bg() { convert "$tmp/band.png" -crop "1x$2+0+$3" +repage -scale "$1x$2!" "$4"; }

# The band under the browser area, 30 high (its bottom gap), with a rule
# along the browser area's bottom edge.
convert \( -size 1x1 "xc:$rule" \) -size 1x29 "gradient:$margin-$status_bottom" -append \
  "$tmp/status.png"
status_bg() { convert "$tmp/status.png" -crop "1x$2+0+$3" +repage -scale "$1x$2!" "$4"; }

# --- header ---------------------------------------------------------------------

header_bg 64 "$tmp/header_bg.png" && save "$tmp/header_bg.png" header_bg.bmp

# The logo: an open book on an amber tile.
header_bg 41 "$tmp/logo.png"
convert "$tmp/logo.png" \
  -fill '#d4913a' -stroke '#e9b468' -strokewidth 1 -draw "roundrectangle 6.5,5.5 34.5,33.5 6,6" \
  -stroke none -fill '#fff8ee' \
  -draw "polygon 10,12 19.5,14 19.5,28 10,26" -draw "polygon 21.5,14 31,12 31,26 21.5,28" \
  -stroke '#d9b27a' -strokewidth 1 \
  -draw "line 12,16.5 18,17.5" -draw "line 12,19.5 18,20.5" -draw "line 12,22.5 18,23.5" \
  -draw "line 23,17.5 29,16.5" -draw "line 23,20.5 29,19.5" -draw "line 23,23.5 29,22.5" \
  "$tmp/logo.png"
save "$tmp/logo.png" logo.bmp

# The course title beside the logo.
title='Русский язык: части речи'
title_width=$(convert -font "$bold" -pointsize 17 label:"$title" -format '%w' info:)
header_bg $((title_width + 24)) "$tmp/title.png"
convert "$tmp/title.png" -font "$bold" -pointsize 17 -gravity west \
  -fill '#3a200e' -annotate +9+1 "$title" -fill '#fff3dc' -annotate +8+0 "$title" "$tmp/title.png"
save "$tmp/title.png" title.bmp

# Minimise, maximise, close: cream strokes on the header.
glyph() {
  header_bg 41 "$tmp/glyph.png"
  convert "$tmp/glyph.png" -fill none -stroke "$cream" -strokewidth 2 "$@" "$tmp/glyph.png"
}
glyph -draw "line 14,25 27,25" && save "$tmp/glyph.png" ico_min.bmp
glyph -draw "rectangle 14,14 27,26" -draw "line 14,15 27,15" && save "$tmp/glyph.png" ico_max.bmp
glyph -draw "line 14,13 27,26" -draw "line 27,13 14,26" && save "$tmp/glyph.png" ico_close.bmp

# --- frame ------------------------------------------------------------------------

band_bg 16 40 0 "$tmp/t.png" && save "$tmp/t.png" frame_t.bmp
band_bg 20 40 0 "$tmp/t.png" && save "$tmp/t.png" frame_tl.bmp && save "$tmp/t.png" frame_tr.bmp

# The sides lie under the browser area; only the outer 20 pixels show, with
# a rule along the browser area's edge. Drawn unscaled from the top, so they
# are as tall as any window.
left_side() {  # height
  convert -size "105x$1" "xc:$page" -fill "$margin" -draw "rectangle 0,0 18,$1" \
    -fill "$rule" -draw "rectangle 19,0 19,$1" "$tmp/side.png"
}
right_side() {  # height
  convert -size "100x$1" "xc:$page" -fill "$margin" -draw "rectangle 81,0 99,$1" \
    -fill "$rule" -draw "rectangle 80,0 80,$1" "$tmp/side.png"
}
left_side 2350 && save "$tmp/side.png" frame_l.bmp
left_side 20 && save "$tmp/side.png" frame_lt.bmp && save "$tmp/side.png" frame_lb.bmp
right_side 2350 && save "$tmp/side.png" frame_r.bmp
right_side 20 && save "$tmp/side.png" frame_rt.bmp && save "$tmp/side.png" frame_rb.bmp

status_bg 16 30 0 "$tmp/b.png" && save "$tmp/b.png" frame_b.bmp
status_bg 20 30 0 "$tmp/b.png" && save "$tmp/b.png" frame_br.bmp
# The bottom-left corner carries the course's name.
status_bg 300 30 0 "$tmp/b.png"
convert "$tmp/b.png" -font "$regular" -pointsize 11 -fill '#8a6a44' -gravity west \
  -annotate +20+1 'Демонстрационный курс · Tavrel' "$tmp/b.png"
save "$tmp/b.png" frame_bl.bmp

# The resize grip sits in the bottom-right corner, over the last 16 rows:
# six raised dots along the diagonal.
status_bg 16 16 14 "$tmp/grip.png"
grip=()
for xy in 12,12 8,12 4,12 12,8 8,8 12,4; do
  x=${xy%,*} y=${xy#*,}
  grip+=(-fill '#fbf3e2' -draw "rectangle $((x + 1)),$((y + 1)) $((x + 2)),$((y + 2))")
  grip+=(-fill '#9c7a4e' -draw "rectangle $x,$y $((x + 1)),$((y + 1))")
done
convert "$tmp/grip.png" "${grip[@]}" "$tmp/grip.png"
save "$tmp/grip.png" resizer.bmp

# --- buttons ------------------------------------------------------------------------

# A button drawn over its background picture (which gives its size and
# shows at the rounded corners) in state n (normal), h (hover) or p
# (pressed).
button() {  # background label state [point size [font]]
  local bg=$1 label=$2 state=$3 size=${4:-13} font=${5:-$bold} w h top bottom border text drop=0
  w=$(convert "$bg" -format '%w' info:)
  h=$(convert "$bg" -format '%h' info:)
  case $state in
    n) top='#fff8ea' bottom='#eedcb8' border='#b9955f' text="$ink" ;;
    h) top='#fff4d8' bottom='#f4cf8c' border='#c27f2c' text='#4a2a12' ;;
    p) top='#dfb777' bottom='#f0d6a4' border='#98672f' text='#3e2410' drop=1 ;;
  esac
  convert -size "${w}x${h}" "gradient:$top-$bottom" \
    \( -size "${w}x${h}" xc:black -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 6,6" \) \
    -alpha off -compose CopyOpacity -composite "$tmp/face.png"
  convert "$bg" "$tmp/face.png" -compose Over -composite \
    -fill none -stroke "$border" -strokewidth 1 \
    -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 6,6" -stroke none \
    -font "$font" -pointsize "$size" -fill "$text" -gravity center -annotate "+0+$drop" "$label" \
    "$tmp/button.png"
}

# Name, width and height as the BUTTON lines of settings.txt give them:
# each as wide as its label and 12 pixels each side. They stand 6 pixels
# down the band.
while read -r name w h label; do
  band_bg "$w" "$h" 6 "$tmp/under.png"
  for state in n p h; do
    button "$tmp/under.png" "$label" "$state" 13 "$condensed"
    save "$tmp/button.png" "btn_${name}_${state}.bmp"
  done
done <<'EOF'
home 80 28 Главная
lessons 66 28 Уроки
test 56 28 Тест
favadd 110 28 В избранное
fav 98 28 Избранное
search 114 28 Искать снова
prefs 98 28 Настройки
exit 70 28 Выход
EOF

# --- media and volume buttons -----------------------------------------------------

# In the band under the browser area, 4 pixels down its 30, anchored to the
# window's bottom and right edges.
while read -r name w h label; do
  status_bg "$w" "$h" 4 "$tmp/under.png"
  for state in n p h; do
    button "$tmp/under.png" "$label" "$state" 11
    save "$tmp/button.png" "btn_${name}_${state}.bmp"
  done
done <<'EOF'
video 80 22 ▶ Видео
sound 72 22 ♪ Звук
voldown 72 22 − Тише
volup 84 22 + Громче
mute 100 22 Без звука
EOF

# --- start-up picture -----------------------------------------------------------------

# 800 x 600 like the built-in one; the window shows its top-left 400 x 300.
convert -size 800x600 -define gradient:angle=135 'gradient:#7a4519-#e0a43c' \
  -fill 'rgba(255,240,220,0.10)' -draw "circle 330,40 460,40" -draw "circle 40,300 120,300" \
  -draw "circle 620,420 840,420" \
  -fill 'rgba(60,30,10,0.35)' -draw "roundrectangle 26,26 379,279 10,10" \
  -fill 'rgba(118,88,66,0.62)' -stroke 'rgba(255,235,205,0.22)' \
  -draw "roundrectangle 22,22 375,275 10,10" -stroke none \
  -fill '#fff8ee' -draw "polygon 48,58 78,64 78,110 48,104" -draw "polygon 84,64 114,58 114,104 84,110" \
  -stroke '#d2b688' -strokewidth 2 \
  -draw "line 53,72 72,76" -draw "line 53,82 72,86" -draw "line 53,92 72,96" \
  -draw "line 90,76 109,72" -draw "line 90,86 109,82" -draw "line 90,96 109,92" -stroke none \
  -font "$bold" -pointsize 28 -fill 'rgba(40,20,5,0.45)' -annotate +133+83 'Русский язык' \
  -fill white -annotate +132+81 'Русский язык' \
  -pointsize 22 -fill '#ffe6bd' -annotate +132+109 'части речи' \
  -font "$regular" -pointsize 15 -fill '#fbead2' -annotate +48+160 'Демонстрационный курс' \
  -pointsize 14 -annotate +48+214 'Загрузка курса…' \
  -fill 'rgba(255,240,220,0.35)' -draw "roundrectangle 48,226 348,235 4,4" \
  -fill '#fffaf2' -draw "roundrectangle 48,226 208,235 4,4" \
  "$tmp/startup.png"
save "$tmp/startup.png" startup.bmp

# --- settings dialog --------------------------------------------------------------------

# The dialog is 400 x 300; its background control is 450 wide. Hot spots
# of the dialog: the drag strip along the top, close at 385,0 (15 x 15),
# apply at 293,267 (91 x 33); the two lists at 216,155 and 216,211.
convert -size 450x300 'gradient:#f8f0df-#ebdbbc' \
  \( "$tmp/header.png" -crop 1x20+0+19 +repage -scale 450x20! \) -geometry +0+0 -composite \
  -fill "$amber" -draw "rectangle 0,20 449,20" \
  -font "$bold" -pointsize 12 -fill '#fff3dc' -annotate +10+14 'Настройки' \
  -fill none -stroke "$cream" -strokewidth 2 -draw "line 388,3 396,11" -draw "line 396,3 388,11" \
  -stroke none -font "$bold" -pointsize 16 -fill "$ink" -annotate +24+62 'Оформление текста' \
  -font "$regular" -pointsize 12 -fill '#7a5c3c' \
  -annotate +24+86 'Выберите размер букв и стиль страниц курса.' \
  -annotate +24+104 'Изменения видны сразу после «Применить».' \
  -fill "$rule" -draw "rectangle 24,124 375,124" \
  -font "$bold" -pointsize 13 -fill "$ink" -annotate +24+171 'Размер текста' \
  -annotate +24+227 'Стиль оформления' \
  -fill "$rule" -draw "rectangle 24,256 375,256" \
  -fill none -stroke '#8a6a44' -strokewidth 1 -draw "rectangle 0.5,0.5 398.5,298.5" -stroke none \
  "$tmp/settings.png"
convert "$tmp/settings.png" -crop 88x26+294+270 +repage "$tmp/under.png"
button "$tmp/under.png" Применить n 12
convert "$tmp/settings.png" "$tmp/button.png" -geometry +294+270 -composite "$tmp/settings.png"
save "$tmp/settings.png" settings.bmp
