#include "skin_preview.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "base/cp1251.h"
#include "platform/bmp_check.h"
#include "skin/laid_out_window.h"
#include "skin/skin_state.h"
#include "skin/window_placement.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool skin preview COURSE OUT.png [--size WxH] [--state normal|hover|pressed]\n"
    "\n"
    "Draws the main window of the course folder COURSE as the program lays it\n"
    "out from settings.cfg and skin.dll: the header, the frame and the buttons\n"
    "(all in the normal, hover or pressed picture), on the window's colour.\n"
    "The browser area, where the program shows the pages, is white with a\n"
    "blue border and its diagonals. The window has the size it opens at, or\n"
    "WxH, from 800x600 up, as if the learner had resized it (kept within its\n"
    "limits). Under the window's minimum size, WxH is laid out as the program\n"
    "lays the window out on a screen whose work area is that size: the window\n"
    "fills it and its minimum comes down to it. Prints the window's size and\n"
    "the browser area's place.\n"
    "\n"
    "A message the program would show while reading the configuration goes to\n"
    "stderr and the window is drawn as if it had been closed; a line that\n"
    "would end the program's start-up is an error (exit code 1). Run\n"
    "'tavrel-tool check' for every finding.\n"
    "\n"
    "Example: tavrel-tool skin preview ./course window.png --size 1024x700 --state hover\n";

// The smallest screen a course is laid out for, as the check's.
constexpr int kSmallestWidth = 800;
constexpr int kSmallestHeight = 600;

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

std::uint32_t Rgb(std::uint32_t bgr) { return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu); }

struct Clip {
  int left, top, right, bottom;
};

void DrawPicture(Canvas& canvas, const platform::Control& control) {
  const platform::Picture& p = *control.picture();
  if (p.width <= 0 || p.height <= 0 || p.pixels.size() < static_cast<std::size_t>(p.width) * p.height) return;
  const platform::Rect r = control.bounds();
  const Clip clip{std::max(r.left, 0), std::max(r.top, 0), std::min(r.left + r.width, canvas.width),
                  std::min(r.top + r.height, canvas.height)};
  for (int y = clip.top; y < clip.bottom; ++y) {
    const int dy = y - r.top;
    // Scaled as the toolkit scales without smoothing: each pixel takes the
    // source pixel under its centre.
    const int sy = control.stretch() ? static_cast<int>((2LL * dy + 1) * p.height / (2LL * r.height)) : dy;
    if (sy < 0 || sy >= p.height) continue;
    for (int x = clip.left; x < clip.right; ++x) {
      const int dx = x - r.left;
      const int sx = control.stretch() ? static_cast<int>((2LL * dx + 1) * p.width / (2LL * r.width)) : dx;
      if (sx < 0 || sx >= p.width) continue;
      // Drawn opaque: the program's pixmaps carry no alpha.
      canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] =
          p.pixels[static_cast<std::size_t>(sy) * p.width + sx] & 0xFFFFFFu;
    }
  }
}

void MarkBrowserArea(Canvas& canvas, const platform::Rect& r) {
  const auto put = [&](int x, int y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) {
      canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = colour;
    }
  };
  constexpr std::uint32_t kBorder = 0x2F5FD0;
  for (int y = r.top; y < r.top + r.height; ++y) {
    for (int x = r.left; x < r.left + r.width; ++x) {
      const bool edge = x < r.left + 2 || y < r.top + 2 || x >= r.left + r.width - 2 || y >= r.top + r.height - 2;
      put(x, y, edge ? kBorder : 0xFFFFFF);
    }
  }
  if (r.width <= 0 || r.height <= 0) return;
  for (int x = 0; x < r.width; ++x) {
    const int y = static_cast<int>(static_cast<long long>(x) * r.height / r.width);
    put(r.left + x, r.top + y, kBorder);
    put(r.left + x, r.top + r.height - 1 - y, kBorder);
  }
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  Put32(out, static_cast<std::uint32_t>(
                 ::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  int w = 0, h = 0;
  const auto a = std::from_chars(text.data(), text.data() + x, w);
  const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
      b.ptr != text.data() + text.size() || w <= 0 || h <= 0) {
    return std::nullopt;
  }
  return std::pair{w, h};
}

}  // namespace

Canvas DrawForm(const platform::Form& form) {
  Canvas canvas;
  canvas.width = std::max(form.width(), 0);
  canvas.height = std::max(form.height(), 0);
  canvas.pixels.assign(static_cast<std::size_t>(canvas.width) * canvas.height,
                       form.color() ? Rgb(*form.color()) : 0xFFFFFFu);
  for (const auto& control : form.controls()) {
    if (!control->visible()) continue;
    if (control->kind() == platform::ControlKind::WebView) {
      MarkBrowserArea(canvas, control->bounds());
    } else if (control->kind() == platform::ControlKind::Image && control->picture()) {
      DrawPicture(canvas, *control);
    }
  }
  return canvas;
}

std::string EncodePng(const Canvas& canvas) {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(canvas.height) * (1 + 3 * static_cast<std::size_t>(canvas.width)));
  for (int y = 0; y < canvas.height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < canvas.width; ++x) {
      const std::uint32_t p = canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x];
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  uLongf size = ::compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  // The fastest level: a window is mostly flat colour and packs well anyway.
  if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 1) != Z_OK) {
    throw Failure("the picture could not be compressed");
  }
  packed.resize(size);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(canvas.width));
  Put32(header, static_cast<std::uint32_t>(canvas.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");
  return out;
}

int RunSkinPreview(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  std::vector<std::string_view> files;
  std::optional<std::pair<int, int>> size;
  std::string state = "normal";
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> value;
    const auto option = [&](std::string_view name) {
      if (arg == name) {
        if (i + 1 < args.size()) value = args[++i];
        return true;
      }
      if (arg.starts_with(std::string(name) + "=")) {
        value = arg.substr(name.size() + 1);
        return true;
      }
      return false;
    };
    if (option("--size")) {
      size = value ? ParseSize(*value) : std::nullopt;
      if (!size) {
        return Usage("--size takes WIDTHxHEIGHT in pixels, as 1024x700; " +
                     (value ? QuotedInput(*value) : std::string("nothing")) + " is not that");
      }
      if (size->first < kSmallestWidth || size->second < kSmallestHeight) {
        return Usage("--size " + std::to_string(size->first) + "x" + std::to_string(size->second) +
                     " is under 800x600, the smallest screen a course is laid out for");
      }
    } else if (option("--state")) {
      if (!value || (*value != "normal" && *value != "hover" && *value != "pressed")) {
        return Usage("--state takes normal, hover or pressed");
      }
      state = std::string(*value);
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return Usage("unknown option " + QuotedInput(arg));
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage("skin preview takes COURSE and OUT.png");

  const std::string app_dir = CourseFolder(files[0]);
  skin::RecordingBoxes boxes;
  skin::NoExit process;
  platform::BmpCheck decoder;
  skin::SkinState skin_state;
  platform::Form form("Form1");
  try {
    if (!skin::LayOutMainWindow(app_dir, decoder, boxes, process, form, skin_state)) {
      throw Failure("settings.cfg is missing or holds no line: the program ends at start");
    }
  } catch (const Failure&) {
    throw;
  } catch (const std::exception& e) {
    throw Failure(std::string("settings.cfg: the program's start-up ends at a line: ") + FailureOf(e).what() +
                  "; run 'tavrel-tool check' for its place");
  }
  for (const std::string& text : boxes.texts) {
    std::fprintf(stderr,
                 "tavrel-tool: warning: the program reports \"%s\" (OK ends it); drawn as if it were closed\n",
                 base::ToUtf8(text).c_str());
  }
  if (size) {
    // The learner's window resized to WxH, or, under its minimum, the
    // program's window on a screen of that work area, which it fills.
    const skin::WindowPlacement placed =
        skin::PlaceInWorkArea({0, 0, size->first, size->second}, size->first, size->second, form.limits());
    form.SetLimits(placed.limits);
    form.SetClientSize(placed.bounds.width, placed.bounds.height);
  }
  for (std::size_t i = 0; i < skin_state.Buttons.size() && i < skin_state.ButtonImages.size(); ++i) {
    const skin::TMBut& b = skin_state.Buttons[i];
    if (skin_state.ButtonImages[i] == nullptr || !b.has_images || state == "normal") continue;
    skin_state.ButtonImages[i]->SetPicture(state == "hover" ? b.hover_image : b.pressed_image);
  }

  WriteOutputFile(files[1], EncodePng(DrawForm(form)));
  const platform::Control* area = form.Find("datacenter");
  std::string line = std::to_string(form.width()) + " x " + std::to_string(form.height());
  if (area != nullptr) {
    line += ", browser area at " + std::to_string(area->left()) + "," + std::to_string(area->top()) + ", " +
            std::to_string(area->width()) + " x " + std::to_string(area->height());
  }
  WriteStdout("window " + line + "\n");
  return kExitOk;
}

}  // namespace tavrel::tool
