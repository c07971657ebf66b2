#include "platform/bmp_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace tavrel::platform {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kOs2Header = 64;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6  // the reader refuses it, but the program's check knows it
};

// The reader's own bounds: at most 16384 x 16384 pixels, and at most 128 MiB
// of image, the default allocation limit of the toolkit we ship with.
constexpr std::uint64_t kMostPixels = 16384ull * 16384ull;
constexpr std::uint64_t kAllocationLimit = 128ull * 1024 * 1024;

std::uint32_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
std::int32_t I32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }
std::int32_t I16(std::string_view b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(b, at)));
}

// The file as the reader's device sees it: reads at the end come back short.
class Stream {
 public:
  explicit Stream(std::string_view bytes) : bytes_(bytes) {}
  std::size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  void Seek(std::size_t pos) { pos_ = pos; }
  // Copies up to n bytes (to nowhere when out is null); returns how many.
  std::size_t Read(std::uint8_t* out, std::size_t n) {
    const std::size_t got = pos_ < bytes_.size() ? std::min(n, bytes_.size() - pos_) : 0;
    if (out != nullptr) std::copy_n(bytes_.data() + pos_, got, reinterpret_cast<char*>(out));
    pos_ += got;
    return got;
  }
  // Leaves c as it was at the end, as the reader's getChar does.
  bool Get(std::uint8_t& c) {
    if (AtEnd()) return false;
    c = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// One colour channel of a 16-, 24- or 32-bit pixel, as the reader takes it
// apart: the masked bits moved down to bit 0, then multiplied by 256 over the
// number of values the mask holds (so a 5-bit channel tops out at 0xF8).
struct Channel {
  std::uint32_t mask = 0;
  std::uint32_t shift = 0;
  std::uint32_t scale = 1;

  // False for a mask of all 32 bits, which the reader refuses.
  static bool Of(std::uint32_t mask, Channel& c) {
    c.mask = mask;
    c.shift = 0;
    for (std::uint32_t m = mask; m && !(m & 1); m >>= 1) ++c.shift;
    const std::uint64_t values = static_cast<std::uint64_t>(mask >> c.shift) + 1;
    if (values == 0x100000000ull) return false;
    c.scale = static_cast<std::uint32_t>(256 / values);
    return true;
  }

  std::uint32_t Get(std::uint32_t pixel) const { return ((pixel & mask) >> shift) * scale; }
};

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// The info header's fields as the reader reads them.
struct Header {
  std::uint32_t size = 0;  // of the info header
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colours_used = 0;
};

bool KnownInfoHeader(std::uint32_t size) {
  return size == kInfoHeader || size == kOs2Header || size == kV4Header || size == kV5Header;
}

// Run-length data decoded into the reader's buffer of palette indices:
// `line` bytes a row, the bottom row of the picture first in the file but
// last in the buffer. The reader's quirks are kept on purpose, since what it
// shows is what counts: runs are clipped only against the end of the first
// row it writes, so a long run spills into the row above; a cut-off byte
// leaves the value read before it. False where the reader gives up: an
// absolute run of RLE8 cut short. A null buffer only walks the data.
bool DecodeRle(Stream& s, bool rle8, std::int64_t w, std::int64_t h, std::int64_t line, std::uint8_t* buffer) {
  std::int64_t x = 0, y = 0;
  std::int64_t p = (h - 1) * line;
  const std::int64_t end = p + w;
  auto put = [&](std::uint8_t value) {
    if (buffer != nullptr) buffer[p] = value;
    ++p;
  };
  std::uint8_t b = 0;
  while (y < h) {
    if (!s.Get(b)) break;
    if (b != 0) {
      if (p + b > end) b = static_cast<std::uint8_t>(end - p);
      const std::uint32_t count = b;
      // RLE4 keeps the count when the value byte is missing; RLE8 reads into
      // a fresh byte, taken here as 0.
      if (rle8) b = 0;
      s.Get(b);
      for (std::uint32_t i = 0; i < count; ++i) {
        put(rle8 ? b : static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F));
      }
      x += count;
      continue;
    }
    if (!s.Get(b) || b == 1) break;
    if (b == 0) {
      x = 0;
      ++y;
      p = (h - y - 1) * line;
    } else if (b == 2) {
      std::uint8_t dx = 0, dy = 0;
      s.Get(dx);
      s.Get(dy);
      x += dx;
      y += dy;
      if (static_cast<std::uint64_t>(x) >= static_cast<std::uint64_t>(w)) x = w - 1;
      if (static_cast<std::uint64_t>(y) >= static_cast<std::uint64_t>(h)) y = h - 1;
      p = (h - y - 1) * line + x;
    } else {
      if (p + b > end) b = static_cast<std::uint8_t>(end - p);
      const std::uint32_t count = b;
      if (rle8) {
        if (s.Read(buffer != nullptr ? buffer + p : nullptr, count) != count) return false;
        p += count;
        if (count & 1) s.Get(b);
      } else {
        for (std::uint32_t i = 0; i + 1 < count; i += 2) {
          s.Get(b);
          put(b >> 4);
          put(b & 0x0F);
        }
        if (count & 1) {
          std::uint8_t last = 0;
          s.Get(last);
          put(last >> 4);
        }
        if ((((count & 3) + 1) & 2) == 2) s.Get(b);
      }
      x += count;
    }
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> BmpDecodedBytes(std::string_view b) {
  if (b.size() < kFileHeaderSize + 4 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  // The same header fields DecodeBmp reads the size from.
  std::int64_t w = 0, h = 0;
  if (KnownInfoHeader(U32(b, kFileHeaderSize))) {
    if (b.size() < 26) return std::nullopt;
    w = I32(b, 18);
    h = I32(b, 22);
  } else {
    if (b.size() < 22) return std::nullopt;
    w = I16(b, 18);
    h = I16(b, 20);
  }
  return static_cast<std::uint64_t>(w < 0 ? -w : w) * static_cast<std::uint64_t>(h < 0 ? -h : h) * 4;
}

PictureRef BmpCheck::DecodeBmp(std::string_view b) {
  fault_.clear();
  auto refuse = [this](std::string why) {
    fault_ = std::move(why);
    return PictureRef();
  };
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return refuse("no \"BM\" signature");
  if (b.size() < kFileHeaderSize + 4) return refuse("the file header is cut short");
  const std::uint32_t offset = U32(b, 10);

  // The reader knows four info headers, which it reads up to the end of
  // their fields (the OS/2 one only up to 40 bytes); any other size it reads
  // as a core header.
  Header h;
  h.size = U32(b, kFileHeaderSize);
  const bool info = KnownInfoHeader(h.size);
  const std::size_t header_end = kFileHeaderSize + (!info                 ? kCoreHeader
                                                    : h.size >= kV4Header ? h.size
                                                                          : kInfoHeader);
  if (b.size() < header_end) return refuse("the info header is cut short");
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  if (info) {
    h.width = I32(b, 18);
    h.height = I32(b, 22);
    h.planes = U16(b, 26);
    h.bits = U16(b, 28);
    h.compression = U32(b, 30);
    h.colours_used = U32(b, 46);
    if (h.size >= kV4Header) {
      for (std::size_t k = 0; k < 4; ++k) masks[k] = U32(b, 54 + 4 * k);
    }
  } else {
    h.width = I16(b, 18);
    h.height = I16(b, 20);
    h.planes = U16(b, 22);
    h.bits = U16(b, 24);
  }

  const std::uint32_t bits = h.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return refuse(std::to_string(bits) + " bits per pixel");
  }
  if (h.planes != 1) return refuse(std::to_string(h.planes) + " planes");
  const std::uint32_t comp = h.compression;
  if (!(comp == kRgb || (bits == 4 && comp == kRle4) || (bits == 8 && comp == kRle8) ||
        ((bits == 16 || bits == 32) && comp == kBitFields))) {
    return refuse("compression " + std::to_string(comp) + " at " + std::to_string(bits) + " bits per pixel");
  }
  const std::string size_text = std::to_string(h.width) + " x " + std::to_string(h.height);
  if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min()) {
    return refuse("a size of " + size_text);
  }
  const std::int64_t w = h.width;
  const std::int64_t rows = h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height;
  if (static_cast<std::uint64_t>(w * rows) > kMostPixels) return refuse("a size of " + size_text);
  const std::int64_t depth = bits >= 16 ? 32 : bits > 1 ? 8 : 1;
  const std::int64_t line = ((w * depth + 31) >> 5) << 2;  // a row in the reader's buffer
  // The limit counts four bytes a pixel whatever the depth.
  if (static_cast<std::uint64_t>(w * rows) > kAllocationLimit / 4) {
    return refuse("a size of " + size_text + ", more than the reader allocates");
  }

  // The program refuses pixel data cut short, where the toolkit alone would
  // fill the missing rows. Its check counts from the header's offset and
  // reads an unknown header size of 40 or more as an info header, where the
  // reader takes a core header.
  {
    std::int64_t check_width = 0, check_height = 0;
    std::uint32_t check_bits = 0, check_comp = kRgb, image_size = 0;
    if (h.size == kCoreHeader) {
      check_width = U16(b, 18);
      check_height = U16(b, 20);
      check_bits = U16(b, 24);
    } else if (h.size >= kInfoHeader && b.size() >= kFileHeaderSize + kInfoHeader) {
      check_width = I32(b, 18);
      check_height = I32(b, 22);
      check_bits = U16(b, 28);
      check_comp = U32(b, 30);
      image_size = U32(b, 34);
    } else {
      return refuse("an info header of " + std::to_string(h.size) + " bytes");
    }
    if (check_width <= 0 || check_height == 0 || check_bits == 0) {
      return refuse("an info header of " + std::to_string(h.size) + " bytes whose fields contradict each other");
    }
    if (offset > b.size()) return refuse("the pixel data offset lies past the end");
    const std::uint64_t available = b.size() - offset;
    if (check_comp == kRle8 || check_comp == kRle4) {
      if (image_size > available) return refuse("the compressed pixel data is cut short");
    } else if (check_comp == kRgb || check_comp == kBitFields || check_comp == kAlphaBitFields) {
      const std::uint64_t row = (static_cast<std::uint64_t>(check_width) * check_bits + 31) / 32 * 4;
      const auto need = static_cast<std::uint64_t>(check_height < 0 ? -check_height : check_height);
      if (need > available / row) return refuse("the pixel data is cut short");
    }
  }

  Stream s(b);
  s.Seek(header_end);
  if (s.AtEnd()) return refuse("nothing follows the headers");
  // The palette or the masks follow the whole header. A header size past
  // the end of the file leaves the reader where it was.
  if (kFileHeaderSize + h.size <= b.size()) s.Seek(kFileHeaderSize + h.size);

  const bool bitfields = comp == kBitFields;
  if (h.size < kV4Header && bitfields) {
    std::uint8_t raw[12];
    if (s.Read(raw, sizeof raw) != sizeof raw) {
      return refuse("the colour masks are cut short");
    }
    const std::string_view m(reinterpret_cast<const char*>(raw), sizeof raw);
    for (std::size_t k = 0; k < 3; ++k) masks[k] = U32(m, 4 * k);
  }
  // Alpha comes with bit fields, or with 32 bits and the usual alpha mask.
  const bool alpha = (bitfields || (comp == kRgb && bits == 32 && masks[3] == 0xFF000000u)) && masks[3] != 0;

  std::vector<std::uint32_t> palette;
  if (depth != 32) {
    const std::uint64_t colours = h.colours_used != 0 ? h.colours_used : 1u << bits;
    if (colours > 256) return refuse("a palette of " + std::to_string(colours) + " colours");
    palette.resize(colours);
  }
  const std::size_t entry = h.size == kCoreHeader ? 3 : 4;
  for (std::uint32_t& colour : palette) {
    std::uint8_t rgb[4] = {};
    if (s.Read(rgb, entry) != entry) return refuse("the palette is cut short");
    colour = Argb(0xFF, rgb[2], rgb[1], rgb[0]);
    if (s.AtEnd()) return refuse("the file ends after the palette");
  }
  Channel red, green, blue, alpha_channel;
  if (bitfields) {
    if (!Channel::Of(masks[0], red) || !Channel::Of(masks[1], green) || !Channel::Of(masks[2], blue) ||
        !Channel::Of(masks[3], alpha_channel)) {
      return refuse("a colour mask of all 32 bits");
    }
  } else if (bits == 16) {
    red = {0x7C00, 7, 1};
    green = {0x03E0, 2, 1};
    blue = {0x001F, 0, 8};
  } else if (bits >= 24) {
    red = {0xFF0000, 16, 1};
    green = {0xFF00, 8, 1};
    blue = {0xFF, 0, 1};
    if (alpha && !Channel::Of(masks[3], alpha_channel)) {
      return refuse("a colour mask of all 32 bits");
    }
  }
  // An offset inside the headers or palette is ignored: the pixels follow them.
  if (offset <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) && offset > s.pos()) {
    s.Seek(offset);
  }

  const bool decode = pixels_ == Pixels::Decode;
  auto picture = std::make_shared<Picture>();
  picture->width = h.width;
  picture->height = static_cast<int>(rows);
  const bool top_down = h.height < 0;
  // Rows come bottom first unless the height is negative.
  auto image_row = [&](std::int64_t file_row) { return top_down ? file_row : rows - 1 - file_row; };
  auto colour_of = [&](std::uint32_t index) { return index < palette.size() ? palette[index] : 0u; };

  if (comp == kRle4 || comp == kRle8) {
    std::vector<std::uint8_t> buffer(decode ? static_cast<std::size_t>(line * rows) : 0);
    if (!DecodeRle(s, comp == kRle8, w, rows, line, decode ? buffer.data() : nullptr)) {
      return refuse("an absolute run of the compressed data is cut short");
    }
    if (!decode) return picture;
    picture->pixels.resize(static_cast<std::size_t>(w * rows));
    for (std::int64_t m = 0; m < rows; ++m) {
      // The buffer holds the picture upright already; a negative height
      // makes the reader flip it.
      const std::int64_t y = top_down ? rows - 1 - m : m;
      for (std::int64_t x = 0; x < w; ++x) {
        picture->pixels[static_cast<std::size_t>(y * w + x)] =
            colour_of(buffer[static_cast<std::size_t>(m * line + x)]);
      }
    }
    return picture;
  }
  if (!decode) return picture;

  // Rows the data does not reach are blank: index 0, or black.
  picture->pixels.assign(static_cast<std::size_t>(w * rows), depth != 32 ? colour_of(0)
                                                             : alpha     ? 0u
                                                                         : 0xFF000000u);
  const std::size_t file_line = static_cast<std::size_t>((w * bits + 31) / 32 * 4);
  std::vector<std::uint8_t> raw(file_line);
  for (std::int64_t r = 0; r < rows; ++r) {
    std::fill(raw.begin(), raw.end(), 0);
    const std::size_t got = s.Read(raw.data(), file_line);
    // 1- and 8-bit rows are read straight into the picture, so a short last
    // row still shows what it got; the other depths drop it.
    if (got != file_line && bits != 1 && bits != 8) break;
    std::uint32_t* out = picture->pixels.data() + image_row(r) * w;
    for (std::int64_t x = 0; x < w; ++x) {
      const auto at = static_cast<std::size_t>(x);
      switch (bits) {
        case 1:
          out[x] = colour_of((raw[at / 8] >> (7 - at % 8)) & 1);
          break;
        case 4:
          out[x] = colour_of(at % 2 == 0 ? raw[at / 2] >> 4 : raw[at / 2] & 0x0F);
          break;
        case 8:
          out[x] = colour_of(raw[at]);
          break;
        default: {
          const std::size_t bytes = bits / 8;
          std::uint32_t c = 0;
          for (std::size_t k = 0; k < bytes; ++k) {
            c |= static_cast<std::uint32_t>(raw[at * bytes + k]) << (8 * k);
          }
          out[x] = Argb(alpha ? alpha_channel.Get(c) : 0xFF, red.Get(c), green.Get(c), blue.Get(c));
        }
      }
    }
    if (got != file_line) break;
  }
  return picture;
}

}  // namespace tavrel::platform
