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
//      (an RLE run that goes on past its row's end is cut at the row's end,
//      as other readers do: ImageMagick, for one, encodes each row's padding
//      too; a run above the top row, or a delta that moves the cursor beyond
//      the right edge or above the top row, is refused as not valid when it
//      is met).
// In short: bytes the format needs that the file lacks are a read error; bytes
// that are there but hold values we refuse make the picture not valid.
//
// Values refused in step 6: planes other than 1; bit counts other than the ones
// above; compression codes other than the ones above or for another bit count;
// width or height 0, negative width, the height -2^31, RLE with top-down rows;
// a palette size (biClrUsed) above 2^bits; a width or height above 16384 or more
// than 2^24 pixels (16384 by 1024; 64 MB decoded), or more pixels than the
// caller leaves room for (the image list's budget over all its pictures),
// checked in 64 bits before anything is allocated. An index beyond the
// palette reads as black.
//
// Never used: bfSize, the reserved fields, biSizeImage (an uncompressed picture
// is sized by its width, height and bit count, an RLE stream ends at its
// end-of-bitmap), the densities, biClrImportant, the alpha mask and colour
// space of the larger headers, a palette of a 16, 24 or 32-bit picture, and any
// bytes after the pixel data.
//
// Reading. Every step above compares against the file's length, taken when
// the file is opened, so nothing is read to learn whether bytes are there.
// The headers, masks and palette are read in order into a fixed buffer of
// their largest size; then the pixel data only, in reads that end on 4 KB
// blocks of the file: an uncompressed picture's rows exactly, an RLE stream up
// to the end of the block that holds its end-of-bitmap code. A file's bytes
// after its pixel data cost nothing.
//
// Allocation: the picture is the only large allocation (at most 2^24 pixels of
// 4 bytes); the read buffer holds at most one row and 4 KB. The picture is made
// once the header has been accepted and, for an uncompressed picture, its rows
// have been found to lie inside the file. An RLE picture leaves unwritten
// pixels black, so a few bytes could describe a huge one: above 64K pixels
// (256 by 256) the stream, counted from the pixel data offset to the end of
// the file, must hold at least one byte per 1024 pixels, else the picture is
// not valid. A run covers at most 255 pixels in 2 bytes, so only a picture
// left mostly unwritten on purpose comes near that.
#include "Bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <vector>

#include "PictureFolder.h"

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
  bool Rle() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// Step 6 of the header block: every value is present, now judge them.
Info ParseInfo(const uint8_t* h, uint32_t infoSize, int64_t mostPixels) {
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
  if (info.Rle() && info.topDown) NotValid();
  if (info.width <= 0 || info.height <= 0) NotValid();
  if (info.width > kMaxSide || info.height > kMaxSide) NotValid();
  if (info.width * info.height > std::min(kMostPicturePixels, mostPixels)) NotValid();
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
      for (uint64_t v = 0; v <= max_; ++v) table_[size_t(v)] = uint8_t((v * 255 + max_ / 2) / max_);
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
    if (max_ <= 255) return table_[size_t(v)];
    return uint32_t((v * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint64_t max_;
  std::array<uint8_t, 256> table_{};
};

using Palette = std::array<TColor, 256>;

// Reads of pixel data end on multiples of this, counted from the start of
// the file, or at the end of the data.
constexpr uint64_t kReadBlock = 4096;

// The pixel data from `begin` to `end`, handed out in pieces of at most
// `longest` bytes from a buffer. A refill reads from where the buffer ends to
// the first block boundary past the piece asked for, or to `end`.
class Stream {
 public:
  Stream(BitmapSource& file, uint64_t begin, uint64_t end, size_t longest)
      : file_(file),
        pos_(begin),
        end_(end),
        bufAt_(begin),
        buf_(size_t(std::min<uint64_t>(longest + kReadBlock, end - begin))) {}

  // The next n bytes; a read error where the data has fewer.
  const uint8_t* Take(size_t n) {
    if (n > end_ - pos_) ReadError();
    if (pos_ + n > bufAt_ + bufLen_) Refill(n);
    const uint8_t* p = buf_.data() + (pos_ - bufAt_);
    pos_ += n;
    return p;
  }
  uint8_t Byte() { return *Take(1); }

 private:
  void Refill(size_t n) {
    const size_t kept = size_t(bufAt_ + bufLen_ - pos_);
    std::copy_n(buf_.begin() + ptrdiff_t(pos_ - bufAt_), kept, buf_.begin());
    bufAt_ = pos_;
    const uint64_t to = std::min(end_, (pos_ + n + kReadBlock - 1) / kReadBlock * kReadBlock);
    const size_t more = size_t(to - pos_) - kept;
    // A file that has become shorter since it was opened.
    if (file_.Read(pos_ + kept, std::span(buf_).subspan(kept, more)) != more) ReadError();
    bufLen_ = kept + more;
  }

  BitmapSource& file_;
  uint64_t pos_;    // the next byte to hand out
  uint64_t end_;    // the end of the data
  uint64_t bufAt_;  // where buf_[0] is in the file
  size_t bufLen_ = 0;
  std::vector<uint8_t> buf_;
};

// An absolute run: 255 bytes and the pad byte.
constexpr size_t kLongestRlePiece = 256;

TColor* PictureRow(TPicture& pic, int y) {
  return pic.Pixels.data() + size_t(y) * size_t(pic.Width);
}

// Rows are stored with their padding, bottom-up unless `topDown`; each is
// handed to decodeRow(src, dst) with the picture row it belongs to.
template <class DecodeRow>
void DecodeRows(Stream& rows, uint64_t stride, bool topDown, TPicture& pic, DecodeRow decodeRow) {
  for (int r = 0; r < pic.Height; ++r)
    decodeRow(rows.Take(size_t(stride)), PictureRow(pic, topDown ? r : pic.Height - 1 - r));
}

void DecodeIndexed(const uint8_t* src, int bits, const Palette& pal, TColor* dst, int w) {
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

void DecodeBgr(const uint8_t* src, int bytesPerPixel, TColor* dst, int w) {
  for (int x = 0; x < w; ++x, src += bytesPerPixel) dst[x] = RGB(src[2], src[1], src[0]);
}

struct Masked {
  Channel red, green, blue;
  int bits;
  void Decode(const uint8_t* src, TColor* dst, int w) const {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = bits == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
      dst[x] = (red.Of(p) << 16) | (green.Of(p) << 8) | blue.Of(p);
    }
  }
};

// RLE rows run bottom-up; y counts them from the bottom. The cursor may stand
// at x == width (after a run that ends the row) and at y == height (after the
// last row's end-of-line), but nothing is written there. A run's pixels past
// the row's end are dropped, its bytes read all the same, and the cursor
// stops at the row's end.
void DecodeRle(Stream& s, int bits, const Palette& pal, TPicture& pic) {
  const int64_t w = pic.Width, h = pic.Height;
  int64_t x = 0, y = 0;
  for (;;) {
    const uint8_t count = s.Byte();
    const uint8_t value = s.Byte();
    if (count > 0) {
      if (y >= h) NotValid();
      const int n = int(std::min<int64_t>(count, w - x));
      TColor* dst = PictureRow(pic, int(h - 1 - y)) + x;
      if (bits == 8) {
        std::fill(dst, dst + n, pal[value]);
      } else {
        const TColor two[2] = {pal[value >> 4], pal[value & 15]};
        for (int k = 0; k < n; ++k) dst[k] = two[k & 1];
      }
      x += n;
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
        const uint8_t dx = s.Byte();
        const uint8_t dy = s.Byte();
        if (x + dx > w || y + dy > h) NotValid();
        x += dx;
        y += dy;
        break;
      }
      default: {  // absolute run of `value` pixels, padded to an even byte count
        if (y >= h) NotValid();
        const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
        const uint8_t* src = s.Take(bytes + (bytes & 1));
        const int n = int(std::min<int64_t>(value, w - x));
        TColor* dst = PictureRow(pic, int(h - 1 - y)) + x;
        if (bits == 8) {
          for (int k = 0; k < n; ++k) dst[k] = pal[src[k]];
        } else {
          for (int k = 0; k < n; ++k) dst[k] = pal[(src[k >> 1] >> ((k & 1) ? 0 : 4)) & 15];
        }
        x += n;
        break;
      }
    }
  }
}

// The largest headers: a 124-byte info header and a palette of 256 entries.
// Masks after a 40-byte header come only with 16 or 32 bits, without palette.
constexpr uint64_t kLongestHeaders = kFileHeaderSize + 124 + 256 * 4;

}  // namespace

size_t BitmapMemory::Read(uint64_t offset, std::span<uint8_t> out) {
  if (offset >= file_.size()) return 0;
  const size_t n = size_t(std::min<uint64_t>(out.size(), file_.size() - offset));
  std::copy_n(file_.begin() + ptrdiff_t(offset), n, out.begin());
  return n;
}

BitmapFile::BitmapFile(const std::string& path, std::string openError)
    : openError_(std::move(openError)) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer, before any
  // window exists; a terminal must not become the program's own.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) throw EFOpenError(openError_);
  struct stat st {};
  // A folder, a device such as /dev/zero, a FIFO: none has a length to judge
  // a picture by. Once the file is known to be regular, reads may wait again.
  const int flags = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? fcntl(fd_, F_GETFL) : -1;
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd_);
    throw EFOpenError(openError_);
  }
  size_ = uint64_t(st.st_size);
}

BitmapFile::~BitmapFile() { ::close(fd_); }

size_t BitmapFile::Read(uint64_t offset, std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EFOpenError(openError_);
    if (n == 0) break;
    done += size_t(n);
  }
  return done;
}

TPicture DecodeBitmap(BitmapSource& file, int64_t mostPixels) {
  const uint64_t size = file.Size();
  auto need = [size](uint64_t end) {
    if (end > size) ReadError();
  };
  // The headers read so far, from the start of the file.
  std::array<uint8_t, kLongestHeaders> head;
  uint64_t read = 0;
  auto fetch = [&](uint64_t end) {
    need(end);
    const size_t more = size_t(end - read);
    if (file.Read(read, std::span(head).subspan(size_t(read), more)) != more) ReadError();
    read = end;
  };

  fetch(kFileHeaderSize);
  if (head[0] != 'B' || head[1] != 'M') NotValid();
  const uint64_t offBits = Le32(&head[10]);

  fetch(kFileHeaderSize + 4);
  const uint32_t infoSize = Le32(&head[kFileHeaderSize]);
  if (!KnownInfoSize(infoSize)) NotValid();
  fetch(kFileHeaderSize + infoSize);
  const uint8_t* header = &head[kFileHeaderSize];
  const Info info = ParseInfo(header, infoSize, mostPixels);
  uint64_t end = kFileHeaderSize + infoSize;

  std::array<uint32_t, 3> masks{0x7C00, 0x03E0, 0x001F};
  if (info.compression == kBiBitfields) {
    const uint8_t* m = header + kInfoHeaderSize;
    if (infoSize == kInfoHeaderSize) {
      fetch(end + 12);
      m = &head[size_t(end)];
      end += 12;
    }
    for (int c = 0; c < 3; ++c) {
      masks[size_t(c)] = Le32(m + 4 * c);
      if (!Channel::Acceptable(masks[size_t(c)], info.bits)) NotValid();
    }
  }

  Palette palette{};
  const uint64_t paletteBytes = uint64_t(info.paletteSize) * info.paletteEntrySize;
  fetch(end + paletteBytes);
  for (uint32_t k = 0; k < info.paletteSize; ++k) {
    const uint8_t* e = &head[size_t(end + uint64_t(k) * info.paletteEntrySize)];
    palette[k] = RGB(e[2], e[1], e[0]);
  }
  end += paletteBytes;

  if (offBits < end) NotValid();
  need(offBits);
  const uint64_t dataBytes = size - offBits;

  TPicture pic;
  if (info.Rle()) {
    const int64_t pixels = info.width * info.height;
    // One byte of the stream for every 1024 pixels, rounded up.
    const uint64_t justified = (uint64_t(pixels) + kRlePixelsPerByte - 1) / kRlePixelsPerByte;
    if (pixels > kRleFreePixels && dataBytes < justified) NotValid();
    pic.Width = int(info.width);
    pic.Height = int(info.height);
    pic.Pixels.assign(size_t(pixels), clBlack);
    Stream stream(file, offBits, size, kLongestRlePiece);
    DecodeRle(stream, info.bits, palette, pic);
    return pic;
  }

  const uint64_t stride = (uint64_t(info.width) * uint64_t(info.bits) + 31) / 32 * 4;
  if (stride * uint64_t(info.height) > dataBytes) ReadError();
  pic.Width = int(info.width);
  pic.Height = int(info.height);
  pic.Pixels.resize(size_t(info.width * info.height));
  Stream rows(file, offBits, offBits + stride * uint64_t(info.height), size_t(stride));
  const int w = pic.Width;
  if (info.bits <= 8) {
    DecodeRows(rows, stride, info.topDown, pic, [&](const uint8_t* src, TColor* dst) {
      DecodeIndexed(src, info.bits, palette, dst, w);
    });
  } else if (info.bits == 24 || (info.bits == 32 && info.compression == kBiRgb)) {
    const int bytesPerPixel = info.bits / 8;
    DecodeRows(rows, stride, info.topDown, pic,
               [&](const uint8_t* src, TColor* dst) { DecodeBgr(src, bytesPerPixel, dst, w); });
  } else {
    const Masked masked{Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), info.bits};
    DecodeRows(rows, stride, info.topDown, pic,
               [&](const uint8_t* src, TColor* dst) { masked.Decode(src, dst, w); });
  }
  return pic;
}

TPicture DecodeBitmap(std::span<const uint8_t> file, int64_t mostPixels) {
  BitmapMemory memory(file);
  return DecodeBitmap(memory, mostPixels);
}

TPicture LoadBitmapFile(const std::string& name, int64_t mostPixels) {
  BitmapFile file(PicturePath(name), "Cannot open file " + name);
  return DecodeBitmap(file, mostPixels);
}

}  // namespace dx
