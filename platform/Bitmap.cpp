// Windows bitmap reader.
//
// Accepted: a "BM" file header followed by an info header of 12 bytes (OS/2
// core header: 1, 4, 8 or 24 bits, 3-byte palette entries, rows bottom-up) or
// of 40, 52, 56, 108 or 124 bytes (1, 4, 8, 16, 24 or 32 bits, 4-byte palette
// entries, rows bottom-up or, with a negative height, top-down). Compression:
// none; RLE8 with 8 bits and RLE4 with 4 bits, bottom-up only; bit fields with
// 16 or 32 bits, whose three masks follow a 40-byte header and lie inside the
// larger ones. 16 bits without bit fields is 5-5-5; 32 bits without them is
// blue, green, red and an unused byte.
//
// How a file is judged. The file is walked in order and the first problem met
// decides the message:
//   1. the 14-byte file header must be there          else "Stream read error"
//   2. it must start with "BM"                        else "Bitmap image is not valid"
//   3. the info header's 4-byte size must be there    else "Stream read error"
//   4. the size must be 12, 40, 52, 56, 108 or 124    else "Bitmap image is not valid"
//   5. the whole info header must be there            else "Stream read error"
//   6. its values must be ones we accept (below)      else "Bitmap image is not valid"
//   7. bit-field masks after a 40-byte header must be there, then every mask
//      must be non-zero, one run of bits, and inside the pixel's bits
//                                                     else read error / not valid
//   8. the palette must be there                      else "Stream read error"
//   9. the pixel data offset must not point into the headers or palette
//                                                     else "Bitmap image is not valid"
//  10. the pixel data must be there: every row with its padding for an
//      uncompressed picture, an RLE stream up to its end-of-bitmap code (also
//      when every row has been written already: the usual encoders write it,
//      and a stream that stops without it has more likely been cut short)
//                                                     else "Stream read error"
//      (an RLE code that would write outside the picture, or move the cursor
//      beyond its right edge or above its top row, is refused as not valid
//      when it is met).
// In short: bytes the format needs that the file lacks are a read error; bytes
// that are there but hold values we refuse make the picture not valid.
//
// Values refused in step 6: planes other than 1; bit counts other than the ones
// above; compression codes other than the ones above or for another bit count;
// width or height 0, negative width, the height -2^31, RLE with top-down rows;
// a palette size (biClrUsed) above 2^bits; a width or height above 16384 or more
// than 2^24 pixels (16384 by 1024; 64 MB decoded), checked in 64 bits before
// anything is allocated. An index beyond the palette reads as black.
//
// Never used: bfSize, the reserved fields, biSizeImage (an uncompressed picture
// is sized by its width, height and bit count, an RLE stream ends at its
// end-of-bitmap), the densities, biClrImportant, the alpha mask and colour
// space of the larger headers, a palette of a 16, 24 or 32-bit picture, and any
// bytes after the pixel data.
//
// Allocation: the picture is the only large allocation. For an uncompressed
// picture it is made after the rows have been found in the file, so its size is
// bounded by the file's. An RLE picture leaves unwritten pixels black, so a few
// bytes could describe a huge one: above 64K pixels (256 by 256) the stream
// must hold at least one byte per 1024 pixels, else the picture is not valid.
// A run covers at most 255 pixels in 2 bytes, so only a picture left mostly
// unwritten on purpose comes near that.
#include "Bitmap.h"

#include "PictureFolder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace dx {
namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(1) << 24;
constexpr int64_t kRleFreePixels = int64_t(1) << 16;
constexpr int64_t kRlePixelsPerByte = 1024;

[[noreturn]] void ReadError() { throw EReadError(kStreamReadError); }
[[noreturn]] void NotValid() { throw EInvalidGraphic(kBitmapNotValid); }

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool KnownInfoSize(uint32_t size) {
  switch (size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

struct Info {
  int64_t width = 0;
  int64_t height = 0;  // always positive; topDown says which way rows run
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t paletteSize = 0;  // entries present in the file
  uint32_t paletteEntrySize = 4;
};

// Step 6 of the header block: every value is present, now judge them.
Info ParseInfo(const uint8_t* h, uint32_t infoSize) {
  Info info;
  uint32_t planes;
  uint32_t clrUsed = 0;
  if (infoSize == kCoreHeaderSize) {
    info.width = Le16(h + 4);
    info.height = Le16(h + 6);
    planes = Le16(h + 8);
    info.bits = Le16(h + 10);
    info.paletteEntrySize = 3;
    if (info.bits != 1 && info.bits != 4 && info.bits != 8 && info.bits != 24) NotValid();
  } else {
    info.width = int32_t(Le32(h + 4));
    const int32_t height = int32_t(Le32(h + 8));
    planes = Le16(h + 12);
    info.bits = Le16(h + 14);
    info.compression = Le32(h + 16);
    clrUsed = Le32(h + 32);
    if (height == INT32_MIN) NotValid();
    info.topDown = height < 0;
    info.height = height < 0 ? -int64_t(height) : int64_t(height);
    switch (info.bits) {
      case 1:
      case 4:
      case 8:
      case 16:
      case 24:
      case 32:
        break;
      default:
        NotValid();
    }
  }
  if (planes != 1) NotValid();
  switch (info.compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      if (info.bits != 8) NotValid();
      break;
    case kBiRle4:
      if (info.bits != 4) NotValid();
      break;
    case kBiBitfields:
      if (info.bits != 16 && info.bits != 32) NotValid();
      break;
    default:
      NotValid();
  }
  const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
  if (rle && info.topDown) NotValid();
  if (info.width <= 0 || info.height <= 0) NotValid();
  if (info.width > kMaxSide || info.height > kMaxSide) NotValid();
  if (info.width * info.height > kMaxPixels) NotValid();
  if (info.bits <= 8) {
    const uint32_t full = uint32_t(1) << info.bits;
    if (clrUsed > full) NotValid();
    info.paletteSize = clrUsed != 0 ? clrUsed : full;
  }
  return info;
}

// One colour channel of a bit-field pixel, scaled to 8 bits with rounding so
// that the channel's largest value becomes 255.
class Channel {
 public:
  explicit Channel(uint32_t mask)
      : mask_(mask), shift_(std::countr_zero(mask)), max_((uint64_t(mask) >> shift_)) {
    if (max_ <= 255) {
      for (uint64_t v = 0; v <= max_; ++v) table_[v] = uint8_t((v * 255 + max_ / 2) / max_);
    }
  }
  // Non-zero, one run of bits, inside a pixel of `bits` bits.
  static bool Acceptable(uint32_t mask, int bits) {
    if (mask == 0) return false;
    if (bits < 32 && (mask >> bits) != 0) return false;
    const uint64_t run = uint64_t(mask) >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
  }
  uint32_t Of(uint32_t pixel) const {
    const uint64_t v = (pixel & mask_) >> shift_;
    if (max_ <= 255) return table_[v];
    return uint32_t((v * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint64_t max_;
  std::array<uint8_t, 256> table_{};
};

using Palette = std::array<TColor, 256>;

// Rows in file order; `RowOf` maps them to the picture's top-down rows.
struct Rows {
  const uint8_t* data;
  uint64_t stride;
  bool topDown;
  int height;
  const uint8_t* Row(int fileRow) const { return data + uint64_t(fileRow) * stride; }
  int RowOf(int fileRow) const { return topDown ? fileRow : height - 1 - fileRow; }
};

TColor* PictureRow(TPicture& pic, int y) {
  return pic.Pixels.data() + size_t(y) * size_t(pic.Width);
}

void DecodeIndexed(const Rows& rows, int bits, const Palette& pal, TPicture& pic) {
  const int w = pic.Width;
  for (int r = 0; r < pic.Height; ++r) {
    const uint8_t* src = rows.Row(r);
    TColor* dst = PictureRow(pic, rows.RowOf(r));
    switch (bits) {
      case 1:
        for (int x = 0; x < w; ++x) dst[x] = pal[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < w; ++x) dst[x] = pal[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      default:
        for (int x = 0; x < w; ++x) dst[x] = pal[src[x]];
        break;
    }
  }
}

void DecodeBgr(const Rows& rows, int bytesPerPixel, TPicture& pic) {
  const int w = pic.Width;
  for (int r = 0; r < pic.Height; ++r) {
    const uint8_t* src = rows.Row(r);
    TColor* dst = PictureRow(pic, rows.RowOf(r));
    for (int x = 0; x < w; ++x, src += bytesPerPixel) dst[x] = RGB(src[2], src[1], src[0]);
  }
}

void DecodeMasked(const Rows& rows, int bits, const std::array<uint32_t, 3>& masks, TPicture& pic) {
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const int w = pic.Width;
  for (int r = 0; r < pic.Height; ++r) {
    const uint8_t* src = rows.Row(r);
    TColor* dst = PictureRow(pic, rows.RowOf(r));
    for (int x = 0; x < w; ++x) {
      const uint32_t p = bits == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
      dst[x] = (red.Of(p) << 16) | (green.Of(p) << 8) | blue.Of(p);
    }
  }
}

// RLE rows run bottom-up; y counts them from the bottom. The cursor may stand
// at x == width (after a run that ends the row) and at y == height (after the
// last row's end-of-line), but nothing is written there.
void DecodeRle(std::span<const uint8_t> s, int bits, const Palette& pal, TPicture& pic) {
  const int64_t w = pic.Width, h = pic.Height;
  int64_t x = 0, y = 0;
  size_t i = 0;
  auto next = [&]() -> uint8_t {
    if (i >= s.size()) ReadError();
    return s[i++];
  };
  for (;;) {
    const uint8_t count = next();
    const uint8_t value = next();
    if (count > 0) {
      if (y >= h || x + count > w) NotValid();
      TColor* dst = PictureRow(pic, int(h - 1 - y)) + x;
      if (bits == 8) {
        std::fill(dst, dst + count, pal[value]);
      } else {
        const TColor two[2] = {pal[value >> 4], pal[value & 15]};
        for (int k = 0; k < count; ++k) dst[k] = two[k & 1];
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        if (y >= h) NotValid();
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta: right and up
        const uint8_t dx = next();
        const uint8_t dy = next();
        if (x + dx > w || y + dy > h) NotValid();
        x += dx;
        y += dy;
        break;
      }
      default: {  // absolute run of `value` pixels, padded to an even byte count
        if (y >= h || x + value > w) NotValid();
        const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
        const size_t padded = bytes + (bytes & 1);
        if (s.size() - i < padded) ReadError();
        const uint8_t* src = s.data() + i;
        TColor* dst = PictureRow(pic, int(h - 1 - y)) + x;
        if (bits == 8) {
          for (int k = 0; k < value; ++k) dst[k] = pal[src[k]];
        } else {
          for (int k = 0; k < value; ++k) dst[k] = pal[(src[k >> 1] >> ((k & 1) ? 0 : 4)) & 15];
        }
        i += padded;
        x += value;
        break;
      }
    }
  }
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::error_code ec;
  // A folder opens as a stream on some systems and then reads as empty.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Only a hint: the loop below reads to the end whatever the size says.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) out.reserve(size_t(size));
  std::array<char, 1 << 16> chunk;
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const auto* begin = reinterpret_cast<const uint8_t*>(chunk.data());
    out.insert(out.end(), begin, begin + in.gcount());
    if (!in) break;
  }
  return !in.bad();
}

}  // namespace

TPicture DecodeBitmap(std::span<const uint8_t> file) {
  const uint64_t size = file.size();
  auto need = [size](uint64_t end) {
    if (end > size) ReadError();
  };

  need(kFileHeaderSize);
  if (file[0] != 'B' || file[1] != 'M') NotValid();
  const uint64_t offBits = Le32(&file[10]);

  need(kFileHeaderSize + 4);
  const uint32_t infoSize = Le32(&file[kFileHeaderSize]);
  if (!KnownInfoSize(infoSize)) NotValid();
  need(kFileHeaderSize + infoSize);
  const uint8_t* header = &file[kFileHeaderSize];
  const Info info = ParseInfo(header, infoSize);
  uint64_t end = kFileHeaderSize + infoSize;

  std::array<uint32_t, 3> masks{0x7C00, 0x03E0, 0x001F};
  if (info.compression == kBiBitfields) {
    const uint8_t* m = header + kInfoHeaderSize;
    if (infoSize == kInfoHeaderSize) {
      need(end + 12);
      m = &file[end];
      end += 12;
    }
    for (int c = 0; c < 3; ++c) {
      masks[size_t(c)] = Le32(m + 4 * c);
      if (!Channel::Acceptable(masks[size_t(c)], info.bits)) NotValid();
    }
  }

  Palette palette{};
  const uint64_t paletteBytes = uint64_t(info.paletteSize) * info.paletteEntrySize;
  need(end + paletteBytes);
  for (uint32_t k = 0; k < info.paletteSize; ++k) {
    const uint8_t* e = &file[end + uint64_t(k) * info.paletteEntrySize];
    palette[k] = RGB(e[2], e[1], e[0]);
  }
  end += paletteBytes;

  if (offBits < end) NotValid();
  need(offBits);
  const std::span<const uint8_t> data = file.subspan(size_t(offBits));

  TPicture pic;
  const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
  if (rle) {
    const int64_t pixels = info.width * info.height;
    if (pixels > kRleFreePixels && pixels > int64_t(data.size()) * kRlePixelsPerByte) NotValid();
    pic.Width = int(info.width);
    pic.Height = int(info.height);
    pic.Pixels.assign(size_t(pixels), clBlack);
    DecodeRle(data, info.bits, palette, pic);
    return pic;
  }

  const uint64_t stride = (uint64_t(info.width) * uint64_t(info.bits) + 31) / 32 * 4;
  if (stride * uint64_t(info.height) > data.size()) ReadError();
  pic.Width = int(info.width);
  pic.Height = int(info.height);
  pic.Pixels.resize(size_t(info.width * info.height));
  const Rows rows{data.data(), stride, info.topDown, pic.Height};
  if (info.bits <= 8) {
    DecodeIndexed(rows, info.bits, palette, pic);
  } else if (info.bits == 24 || (info.bits == 32 && info.compression == kBiRgb)) {
    DecodeBgr(rows, info.bits / 8, pic);
  } else {
    DecodeMasked(rows, info.bits, masks, pic);
  }
  return pic;
}

TPicture LoadBitmapFile(const std::string& name) {
  const std::string path = PicturePath(name);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) throw EFOpenError("Cannot open file " + name);
  return DecodeBitmap(bytes);
}

}  // namespace dx
