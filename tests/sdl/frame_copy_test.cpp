// The frame's copy into window surfaces: every widening kernel this
// processor runs, on every 16-bit value, every 32-bit layout SDL names, odd
// lengths and unaligned starts, and rectangles clipped to the frame and the
// surface. No display is needed: the surfaces are SDL's in-memory ones.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/SdlFrameCopy.h"
#include "platform/sdl/SdlPtr.h"

namespace {

using dx::FrameCopy;
using dx::WidenKernel;

constexpr WidenKernel kKernels[] = {WidenKernel::Table, WidenKernel::Portable, WidenKernel::Sse2,
                                    WidenKernel::Avx2};

std::vector<WidenKernel> KernelsThatRun() {
  std::vector<WidenKernel> run;
  for (WidenKernel k : kKernels)
    if (dx::WidenKernelRuns(k)) run.push_back(k);
  return run;
}

struct PixelFormat {
  explicit PixelFormat(uint32_t format) : f(SDL_AllocFormat(format)) {}
  ~PixelFormat() { SDL_FreeFormat(f); }
  PixelFormat(const PixelFormat&) = delete;
  PixelFormat& operator=(const PixelFormat&) = delete;
  SDL_PixelFormat* f;
};

// The pixel the display shows for a 16-bit value: each channel widened with
// its top bits repeated below it, mapped by SDL into the surface's format.
uint32_t Expected(const SDL_PixelFormat* f, uint32_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return SDL_MapRGB(f, uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)),
                    uint8_t((b << 3) | (b >> 2)));
}

// The 32-bit layouts SDL names, with the kernel each allows at most.
struct Format32 {
  uint32_t format;
  WidenKernel widest;
};
const Format32 kFormats32[] = {
    {SDL_PIXELFORMAT_XRGB8888, WidenKernel::Avx2},
    {SDL_PIXELFORMAT_ARGB8888, WidenKernel::Avx2},
    {SDL_PIXELFORMAT_XBGR8888, WidenKernel::Avx2},
    {SDL_PIXELFORMAT_ABGR8888, WidenKernel::Avx2},
    {SDL_PIXELFORMAT_RGBX8888, WidenKernel::Portable},
    {SDL_PIXELFORMAT_RGBA8888, WidenKernel::Portable},
    {SDL_PIXELFORMAT_BGRX8888, WidenKernel::Portable},
    {SDL_PIXELFORMAT_BGRA8888, WidenKernel::Portable},
    {SDL_PIXELFORMAT_ARGB2101010, WidenKernel::Table},
};

// The kernel Prepare should settle on when asked for `asked`.
WidenKernel Settled(WidenKernel asked, WidenKernel widest) {
  return int(asked) < int(widest) ? asked : widest;
}

TEST(FrameCopyWiden, EveryValueIsExactForEveryKernelAndLayout) {
  std::vector<uint16_t> all(65536);
  for (uint32_t p = 0; p < 65536; ++p) all[p] = uint16_t(p);
  for (const Format32& c : kFormats32) {
    const PixelFormat format(c.format);
    ASSERT_NE(format.f, nullptr);
    for (WidenKernel k : KernelsThatRun()) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " " + dx::WidenKernelName(k));
      FrameCopy copy;
      copy.Prepare(format.f, k);
      EXPECT_EQ(copy.Kernel(), Settled(k, c.widest));
      // Every value, and every value again one pixel further on, so that each
      // meets every lane of a vector.
      for (const int shift : {0, 1}) {
        std::vector<uint32_t> out(all.size() + 1, 0xDEADBEEF);
        copy.CopyRow(all.data(), out.data() + shift, int(all.size()));
        int wrong = 0;
        for (uint32_t p = 0; p < 65536; ++p)
          if (out[p + uint32_t(shift)] != Expected(format.f, p) && wrong++ == 0)
            ADD_FAILURE() << "value " << std::hex << p << ": " << out[p + uint32_t(shift)]
                          << ", not " << Expected(format.f, p);
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

// Lengths 0 to 70 from every alignment of source and destination: exactly
// the pixels asked for are written, each right.
TEST(FrameCopyWiden, OddLengthsAndUnalignedStartsWriteExactlyTheirPixels) {
  uint32_t seed = 1;
  std::vector<uint16_t> src(96);
  for (uint16_t& v : src) v = uint16_t((seed = seed * 1103515245u + 12345u) >> 16);
  for (const uint32_t fmt : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    const PixelFormat format(fmt);
    for (WidenKernel k : KernelsThatRun()) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(fmt)) + " " + dx::WidenKernelName(k));
      FrameCopy copy;
      copy.Prepare(format.f, k);
      for (int n = 0; n <= 70; ++n)
        for (int from = 0; from < 8; ++from)
          for (int to = 0; to < 8; ++to) {
            std::vector<uint32_t> out(96, 0x5A5A5A5A);
            copy.CopyRow(src.data() + from, out.data() + to, n);
            for (int i = 0; i < 96; ++i) {
              const bool inside = i >= to && i < to + n;
              const uint32_t want =
                  inside ? Expected(format.f, src[size_t(from + i - to)]) : 0x5A5A5A5A;
              ASSERT_EQ(out[size_t(i)], want)
                  << "length " << n << " from " << from << " to " << to << " pixel " << i;
            }
          }
    }
  }
}

// A surface with rows longer than its width, so that pitch and width differ.
struct PaddedSurface {
  PaddedSurface(uint32_t format, int w, int h) {
    const int bytes = SDL_BYTESPERPIXEL(format);
    pitch = (w + 3) * bytes;
    pixels.assign(size_t(pitch) * size_t(h), 0xA5);
    surface.reset(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, bytes * 8, pitch, format));
  }
  const uint8_t* At(int x, int y) const {
    return pixels.data() + size_t(y) * size_t(pitch) + size_t(x * surface->format->BytesPerPixel);
  }
  int pitch = 0;
  std::vector<uint8_t> pixels;
  dx::SdlSurfacePtr surface;
};

dx::Surface16 NoiseFrame(int w, int h) {
  dx::Surface16 f(w, h);
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.Row(y)[x] = uint16_t((seed = seed * 1103515245u + 12345u) >> 16);
  return f;
}

// Rectangles of the frame land on the same rectangle of the surface, or one
// moved by the offset given, clipped to both; nothing else of the surface is
// touched, its padding included.
TEST(FrameCopyRect, CopiesTheRectangleClippedToFrameAndSurface) {
  const dx::Surface16 frame = NoiseFrame(41, 23);
  const struct {
    const char* name;
    SDL_Rect rect;
    SDL_Rect clipped;  // on the 37x29 surface, against it and the 41x23 frame
    SDL_Point to{0, 0};
  } rects[] = {
      {"whole frame", {0, 0, 41, 23}, {0, 0, 37, 23}},
      {"odd inside", {3, 5, 17, 9}, {3, 5, 17, 9}},
      {"one pixel", {36, 22, 1, 1}, {36, 22, 1, 1}},
      {"over the right and bottom edges", {30, 20, 20, 20}, {30, 20, 7, 3}},
      {"before the top left corner", {-5, -2, 9, 6}, {0, 0, 4, 4}},
      {"empty", {4, 4, 0, 7}, {0, 0, 0, 0}},
      {"wholly outside", {37, 0, 4, 4}, {0, 0, 0, 0}},
      {"as wide as can be", {2, 3, INT_MAX, 2}, {2, 3, 35, 2}},
      {"moved", {3, 5, 17, 9}, {13, 9, 17, 9}, {10, 4}},
      {"moved over the surface's edges", {0, 0, 41, 23}, {5, 10, 32, 19}, {5, 10}},
      {"moved before its top left corner", {0, 0, 10, 10}, {0, 0, 6, 7}, {-4, -3}},
  };
  for (const uint32_t fmt :
       {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_ARGB2101010,
        SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB555}) {
    for (const auto& r : rects) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(fmt)) + ", " + r.name);
      PaddedSurface s(fmt, 37, 29);
      ASSERT_NE(s.surface, nullptr) << SDL_GetError();
      FrameCopy copy;
      copy.Prepare(s.surface->format);
      ASSERT_TRUE(copy.CopyRect(frame, s.surface.get(), r.rect, r.to.x, r.to.y));
      const int bytes = s.surface->format->BytesPerPixel;
      const SDL_Rect& c = r.clipped;
      for (int y = 0; y < 29; ++y)
        for (int x = 0; x < s.pitch / bytes; ++x) {
          std::vector<uint8_t> want(size_t(bytes), 0xA5);
          if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h)
            copy.CopyRow(frame.Row(y - r.to.y) + (x - r.to.x), want.data(), 1);
          ASSERT_EQ(std::vector<uint8_t>(s.At(x, y), s.At(x, y) + bytes), want)
              << "pixel " << x << "," << y;
        }
    }
  }
}

TEST(FrameCopyRect, WholeCopyIsTheRectangleAtTheCornerAndOtherFormatsAreRefused) {
  const dx::Surface16 frame = NoiseFrame(64, 48);
  PaddedSurface whole(SDL_PIXELFORMAT_XRGB8888, 64, 48), rect(SDL_PIXELFORMAT_XRGB8888, 64, 48);
  FrameCopy copy;
  copy.Prepare(whole.surface->format);
  ASSERT_TRUE(copy.Copy(frame, whole.surface.get(), 50, 40));
  ASSERT_TRUE(copy.CopyRect(frame, rect.surface.get(), {0, 0, 50, 40}));
  EXPECT_EQ(whole.pixels, rect.pixels);

  // A surface made anew in another format is not copied into before Prepare.
  PaddedSurface other(SDL_PIXELFORMAT_ABGR8888, 64, 48);
  const std::vector<uint8_t> before = other.pixels;
  EXPECT_FALSE(copy.Copy(frame, other.surface.get(), 64, 48));
  EXPECT_EQ(other.pixels, before);
  EXPECT_FALSE(FrameCopy().Copy(frame, whole.surface.get(), 64, 48)) << "copied unprepared";
}

TEST(FrameCopyWiden, BestKernelRunsHere) {
  const WidenKernel best = dx::BestWidenKernel();
  EXPECT_TRUE(dx::WidenKernelRuns(best));
  EXPECT_NE(best, WidenKernel::Table);
  std::printf("widening kernels here:");
  for (WidenKernel k : KernelsThatRun()) std::printf(" %s", dx::WidenKernelName(k));
  std::printf("; chosen %s\n", dx::WidenKernelName(best));
}

}  // namespace
