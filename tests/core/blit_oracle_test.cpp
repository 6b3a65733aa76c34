// The pattern copies against the drawing rule written out pixel by pixel: the
// generic copy, the copy from opaque runs with every kernel the processor
// runs, and the image item that chooses between them must all give the frame
// the plain rule gives, on every alignment, width, clipping and scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Blit.h"
#include "platform/ImageList.h"
#include "platform/Surface16.h"
#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using dx::RGB;
using dx::Surface16;
using dx::TColor;
using dx::TPicture;
using dx::TRect;

// The rule: each destination pixel inside destRect and the surface takes the
// source pixel at floor(offset * source size / destination size) from the
// pattern's corner, unless the copy is keyed and that pixel is the key.
void OracleBlit(Surface16& dest, const TRect& d, const Surface16& src, const TRect& s,
                bool transparent, uint16_t key) {
  const int64_t dw = int64_t(d.Right) - d.Left, dh = int64_t(d.Bottom) - d.Top;
  if (dw <= 0 || dh <= 0 || s.Width() <= 0 || s.Height() <= 0) return;
  for (int y = 0; y < dest.Height(); ++y)
    for (int x = 0; x < dest.Width(); ++x) {
      if (x < d.Left || x >= d.Right || y < d.Top || y >= d.Bottom) continue;
      const int sx = s.Left + int((int64_t(x) - d.Left) * s.Width() / dw);
      const int sy = s.Top + int((int64_t(y) - d.Top) * s.Height() / dh);
      const uint16_t p = src.At(sx, sy);
      if (!transparent || p != key) dest.Row(y)[x] = p;
    }
}

// A destination whose every pixel differs from its neighbours, so that a
// pixel written where it should not be, or left out, shows.
Surface16 Underneath(int w, int h) {
  Surface16 s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Row(y)[x] = uint16_t(0x8000 | (y * 131 + x * 7));
  return s;
}

// Random colours, about `keyed` of them ones that convert to the key (the key
// itself and colours differing from it only in the bits the conversion drops).
TPicture RandomPicture(int w, int h, TColor key, double keyed, uint32_t seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution isKey(keyed);
  TPicture p{w, h, {}};
  p.Pixels.reserve(size_t(w) * size_t(h));
  for (int i = 0; i < w * h; ++i) {
    if (isKey(rng)) {
      const TColor lowBits = RGB(uint8_t(rng() & 7), uint8_t(rng() & 3), uint8_t(rng() & 7));
      const TColor near = (key & 0xF8FCF8) | lowBits;
      p.Pixels.push_back(rng() % 2 ? key : near);
    } else {
      p.Pixels.push_back(TColor(rng() & 0xFFFFFF));
    }
  }
  return p;
}

std::string Describe(const TRect& r) {
  std::ostringstream os;
  os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
  return os.str();
}

::testing::AssertionResult SameSurface(const Surface16& want, const Surface16& got) {
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      if (want.At(x, y) != got.At(x, y))
        return ::testing::AssertionFailure()
               << "first difference at (" << x << "," << y << "): want " << want.At(x, y)
               << ", got " << got.At(x, y);
  return ::testing::AssertionSuccess();
}

std::vector<dx::BlitKernel> Kernels() {
  std::vector<dx::BlitKernel> k{dx::BlitKernel::Baseline};
  if (dx::ChosenBlitKernel() == dx::BlitKernel::Avx2) k.push_back(dx::BlitKernel::Avx2);
  return k;
}

struct Draw {
  TPicture picture;
  int patternWidth = 0, patternHeight = 0;  // 0: the whole picture
  int pattern = 0;
  TRect at;
  bool transparent = true;
  TColor key = dx::clLime;
  int destWidth = 80, destHeight = 40;
  TRect clip;  // a part of the destination drawn alone; none: all of it
};

// Every road of a copy against the rule: the image item as the sprites use
// it, the generic copy, and for a keyed copy one to one the opaque runs with
// each kernel.
void ExpectEveryRoadFollowsTheRule(const Draw& c) {
  SCOPED_TRACE("into " + Describe(c.at) + " of " + std::to_string(c.destWidth) + "x" +
               std::to_string(c.destHeight) + (c.transparent ? ", keyed" : ", opaque"));
  dx::TPictureCollectionItem item;
  item.Picture = c.picture;
  item.PatternWidth = c.patternWidth;
  item.PatternHeight = c.patternHeight;
  item.Transparent = c.transparent;
  item.TransparentColor = c.key;
  item.MakeDisplayCopies();
  ASSERT_LT(c.pattern, item.PatternCount());
  const TRect pattern = item.PatternRect(c.pattern);
  const Surface16& src = item.DisplaySurface();
  const uint16_t key = dx::ToRGB565(c.key);

  Surface16 want = Underneath(c.destWidth, c.destHeight);
  OracleBlit(want, c.at, src, pattern, c.transparent, key);
  // Drawn into a part of the destination alone (the part of a frame that
  // changed), every road draws what it would draw there, and nothing beyond.
  if (!(c.clip == TRect{})) {
    const Surface16 under = Underneath(c.destWidth, c.destHeight);
    for (int y = 0; y < c.destHeight; ++y)
      for (int x = 0; x < c.destWidth; ++x)
        if (x < c.clip.Left || x >= c.clip.Right || y < c.clip.Top || y >= c.clip.Bottom)
          want.Row(y)[x] = under.At(x, y);
  }
  const auto underneath = [&] {
    Surface16 u = Underneath(c.destWidth, c.destHeight);
    if (!(c.clip == TRect{})) u.SetClip(c.clip);
    return u;
  };

  Surface16 got = underneath();
  item.StretchDraw(got, c.at, c.pattern);
  EXPECT_TRUE(SameSurface(want, got)) << "image item";

  got = underneath();
  dx::BlitPattern(got, c.at, src, pattern, c.transparent, key);
  EXPECT_TRUE(SameSurface(want, got)) << "generic copy";

  if (!c.transparent || c.at.Width() != pattern.Width() || c.at.Height() != pattern.Height())
    return;
  const dx::KeyedRuns runs(src, pattern, key);
  for (dx::BlitKernel kernel : Kernels()) {
    got = underneath();
    dx::BlitKeyedRuns(got, c.at.Left, c.at.Top, runs, kernel);
    EXPECT_TRUE(SameSurface(want, got)) << "runs, " << dx::BlitKernelName(kernel) << " kernel";
  }
}

// ---------------------------------------------------------------------------

// Every destination alignment of a 32-byte block and every run length up to
// a few blocks, keyed and opaque: the kernels' head, middle and tail moves.
TEST(BlitOracle, EveryAlignmentAndWidth) {
  uint32_t seed = 1;
  std::vector<int> widths;
  for (int w = 1; w <= 70; ++w) widths.push_back(w);
  widths.insert(widths.end(), {127, 128, 129, 340});
  for (int w : widths)
    for (int offset = 0; offset < 32; ++offset)
      for (bool transparent : {true, false}) {
        SCOPED_TRACE("width " + std::to_string(w) + ", offset " + std::to_string(offset));
        Draw c;
        c.picture = RandomPicture(w, 3, c.key, 0.3, seed++);
        c.transparent = transparent;
        c.destWidth = 32 + 340 + 8;
        c.destHeight = 5;
        c.at = {offset, 1, offset + w, 4};
        ExpectEveryRoadFollowsTheRule(c);
        if (HasFailure()) return;
      }
}

// Long opaque runs with a single keyed pixel at every place, and the reverse:
// the block copies' overlapping tails must never write a keyed pixel.
TEST(BlitOracle, LoneKeyedAndLoneOpaquePixels) {
  for (int hole = 0; hole < 100; ++hole)
    for (bool opaqueHole : {false, true}) {
      SCOPED_TRACE("pixel " + std::to_string(hole) + (opaqueHole ? " opaque" : " keyed"));
      Draw c;
      c.picture = RandomPicture(100, 1, c.key, opaqueHole ? 1.0 : 0.0, uint32_t(hole));
      c.picture.Pixels[size_t(hole)] = opaqueHole ? RGB(10, 20, 30) : c.key;
      c.destWidth = 110;
      c.destHeight = 1;
      c.at = {3, 0, 103, 1};
      ExpectEveryRoadFollowsTheRule(c);
      if (HasFailure()) return;
    }
}

struct PlaceCase {
  const char* name;
  TRect at;  // a 20x10 pattern, one to one, on a 60x30 surface
};

class BlitOracleClipping : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BlitOracleClipping, ClippedAtTheSurfaceEdges) {
  for (bool transparent : {true, false}) {
    Draw c;
    c.picture = RandomPicture(20, 10, c.key, 0.4, 7);
    c.transparent = transparent;
    c.destWidth = 60;
    c.destHeight = 30;
    c.at = GetParam().at;
    ExpectEveryRoadFollowsTheRule(c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlitOracleClipping,
    ::testing::Values(PlaceCase{"Inside", {20, 10, 40, 20}},
                      PlaceCase{"OverLeftEdge", {-7, 10, 13, 20}},
                      PlaceCase{"OverRightEdge", {47, 10, 67, 20}},
                      PlaceCase{"OverTopEdge", {20, -4, 40, 6}},
                      PlaceCase{"OverBottomEdge", {20, 25, 40, 35}},
                      PlaceCase{"OverTopLeftCorner", {-19, -9, 1, 1}},
                      PlaceCase{"OverBottomRightCorner", {59, 29, 79, 39}},
                      PlaceCase{"TouchingLeftEdgeFromOutside", {-20, 10, 0, 20}},
                      PlaceCase{"TouchingRightEdgeFromOutside", {60, 10, 80, 20}},
                      PlaceCase{"TouchingTopEdgeFromOutside", {20, -10, 40, 0}},
                      PlaceCase{"TouchingBottomEdgeFromOutside", {20, 30, 40, 40}},
                      PlaceCase{"FarOutside", {-100000, -100000, -99980, -99990}},
                      PlaceCase{"NearIntLimits", {2147483600, 2147483600, 2147483620, 2147483610}}),
    CaseName());

// A pattern as wide as the surface, from a picture as wide: whole rows lie
// end to end in both, and go as one block, whatever row they start on.
TEST(BlitOracleClipping, WholeRowsAsOneBlock) {
  for (int top : {0, 1, 3, 7, -5, 20})
    for (bool transparent : {false, true}) {
      SCOPED_TRACE("top " + std::to_string(top));
      Draw c;
      c.picture = RandomPicture(300, 24, c.key, 0.2, uint32_t(top + 40));
      c.transparent = transparent;
      c.destWidth = 300;
      c.destHeight = 30;
      c.at = {0, top, 300, top + 24};
      ExpectEveryRoadFollowsTheRule(c);
    }
}

// A pattern wider and taller than the surface, clipped on all four sides.
TEST(BlitOracleClipping, LargerThanTheSurfaceOnEverySide) {
  for (bool transparent : {true, false}) {
    Draw c;
    c.picture = RandomPicture(90, 50, c.key, 0.5, 11);
    c.transparent = transparent;
    c.destWidth = 60;
    c.destHeight = 30;
    c.at = {-13, -9, 77, 41};
    ExpectEveryRoadFollowsTheRule(c);
  }
}

struct ScaleCase {
  const char* name;
  int w, h;  // the pattern
  TRect at;
};

class BlitOracleScaled : public ::testing::TestWithParam<ScaleCase> {};

// Bounds unlike the pattern's size, as the cursor's over a hot spot picture
// of another size: nearest source pixel, keyed after conversion, clipped.
TEST_P(BlitOracleScaled, NearestSourcePixel) {
  const ScaleCase& s = GetParam();
  for (bool transparent : {true, false}) {
    Draw c;
    c.picture = RandomPicture(s.w, s.h, dx::clWhite, 0.4, 5);
    c.key = dx::clWhite;
    c.transparent = transparent;
    c.destWidth = 80;
    c.destHeight = 40;
    c.at = s.at;
    ExpectEveryRoadFollowsTheRule(c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlitOracleScaled,
    ::testing::Values(ScaleCase{"CursorOfAnotherSize", 36, 30, {10, 5, 42, 37}},
                      ScaleCase{"UpTwice", 16, 8, {2, 3, 34, 19}},
                      ScaleCase{"UpByAFraction", 7, 5, {1, 1, 18, 14}},
                      ScaleCase{"DownByAFraction", 33, 29, {4, 4, 24, 17}},
                      ScaleCase{"DownManyTimes", 300, 200, {0, 0, 7, 5}},
                      ScaleCase{"OnePixelToABlock", 1, 1, {3, 3, 9, 8}},
                      ScaleCase{"WidenedOnly", 10, 10, {0, 0, 37, 10}},
                      ScaleCase{"NarrowedOnly", 40, 10, {0, 0, 13, 10}},
                      ScaleCase{"ClippedLeftAndTop", 20, 20, {-9, -5, 21, 27}},
                      ScaleCase{"ClippedRightAndBottom", 20, 20, {61, 25, 91, 52}}),
    CaseName());

struct KeyCase {
  const char* name;
  TColor key;
  std::vector<TColor> row;
};

class BlitOracleKeys : public ::testing::TestWithParam<KeyCase> {};

// Colours that convert to the key are left out; their neighbours one step
// away in a kept bit are drawn.
TEST_P(BlitOracleKeys, KeyComparedAfterConversion) {
  const KeyCase& k = GetParam();
  for (int offset : {0, 5, 17}) {
    Draw c;
    c.key = k.key;
    c.picture = TPicture{int(k.row.size()), 1, k.row};
    c.destWidth = 64;
    c.destHeight = 2;
    c.at = {offset, 1, offset + int(k.row.size()), 2};
    ExpectEveryRoadFollowsTheRule(c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlitOracleKeys,
    ::testing::Values(
        KeyCase{"Lime",
                dx::clLime,
                {dx::clLime, RGB(7, 255, 7), RGB(8, 255, 0), RGB(0, 251, 0), RGB(0, 252, 7),
                 dx::clLime, dx::clBlack, RGB(7, 252, 7), RGB(0, 255, 8), dx::clLime}},
        KeyCase{"Aqua",
                dx::clAqua,
                {RGB(3, 254, 250), dx::clAqua, RGB(8, 255, 255), RGB(0, 250, 255), RGB(0, 255, 247),
                 RGB(7, 253, 249), RGB(0, 255, 255), RGB(1, 1, 1), RGB(6, 252, 248)}},
        KeyCase{"White",
                dx::clWhite,
                {dx::clWhite, RGB(248, 252, 248), RGB(247, 255, 255), RGB(255, 251, 255),
                 dx::clWhite, RGB(255, 255, 247), RGB(250, 253, 249), dx::clBlack}},
        KeyCase{"Black",
                dx::clBlack,
                {dx::clBlack, RGB(7, 3, 7), RGB(8, 0, 0), RGB(0, 4, 0), RGB(0, 0, 8), RGB(1, 2, 3),
                 dx::clWhite, dx::clBlack}}),
    CaseName());

// Pictures of many patterns with short key runs everywhere, drawn at random
// places partly off the surface.
TEST(BlitOracle, RandomPicturesWithManyKeyRuns) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const double keyed[] = {0.05, 0.5, 0.95};
    Draw c;
    c.key = round % 2 ? dx::clAqua : dx::clLime;
    c.patternWidth = 5 + int(rng() % 60);
    c.patternHeight = 1 + int(rng() % 20);
    const int cols = 1 + int(rng() % 3), rows = 1 + int(rng() % 2);
    c.picture = RandomPicture(c.patternWidth * cols, c.patternHeight * rows, c.key,
                              keyed[round % 3], uint32_t(round));
    c.pattern = int(rng() % unsigned(cols * rows));
    c.destWidth = 100;
    c.destHeight = 30;
    const int x = int(rng() % 140) - 40, y = int(rng() % 50) - 20;
    c.at = {x, y, x + c.patternWidth, y + c.patternHeight};
    ExpectEveryRoadFollowsTheRule(c);
    if (HasFailure()) return;
  }
}

// Drawn into a part of the destination (the part of a frame that changed,
// composed alone), random pictures keyed and opaque, one to one and scaled:
// every road draws what it would draw there and nothing outside the part;
// and a fill fills the part alone.
TEST(BlitOracle, DrawingIntoAPartStaysInsideIt) {
  std::mt19937 rng(77);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Draw c;
    c.transparent = round % 3 != 0;
    c.patternWidth = 5 + int(rng() % 40);
    c.patternHeight = 1 + int(rng() % 20);
    c.picture = RandomPicture(c.patternWidth, c.patternHeight, c.key, 0.4, uint32_t(round));
    c.destWidth = 100;
    c.destHeight = 30;
    const int x = int(rng() % 120) - 20, y = int(rng() % 40) - 10;
    const int scale = round % 4 == 3 ? 2 : 1;
    c.at = {x, y, x + c.patternWidth * scale, y + c.patternHeight * scale};
    const int cx = int(rng() % 100), cy = int(rng() % 30);
    c.clip = {cx, cy, cx + 1 + int(rng() % 60), cy + 1 + int(rng() % 20)};
    ExpectEveryRoadFollowsTheRule(c);
    if (HasFailure()) return;
  }
  Surface16 s = Underneath(40, 20);
  const Surface16 under = s;
  s.SetClip({5, 3, 12, 9});
  s.Fill(0x1234);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(s.At(x, y), x >= 5 && x < 12 && y >= 3 && y < 9 ? 0x1234 : under.At(x, y))
          << x << "," << y;
}

// The runs are found with the key of the last MakeDisplayCopies(); a key or flag
// changed since must still be honoured.
TEST(BlitOracle, KeyChangedAfterTheDisplayCopyWasMade) {
  dx::TPictureCollectionItem item;
  item.Picture = RandomPicture(30, 4, dx::clLime, 0.3, 3);
  for (int i = 0; i < 30; i += 3) item.Picture.Pixels[size_t(i)] = dx::clWhite;
  item.TransparentColor = dx::clLime;
  item.MakeDisplayCopies();
  const TRect at{2, 1, 32, 5};
  for (const auto& [transparent, key] :
       {std::pair{true, dx::clWhite}, std::pair{false, dx::clLime}}) {
    item.Transparent = transparent;
    item.TransparentColor = key;
    Surface16 want = Underneath(40, 6), got = Underneath(40, 6);
    OracleBlit(want, at, item.DisplaySurface(), item.PatternRect(0), transparent,
               dx::ToRGB565(key));
    item.StretchDraw(got, at, 0);
    EXPECT_TRUE(SameSurface(want, got)) << (transparent ? "new key" : "no longer keyed");
  }
}

// Source rectangles that do not lie in the source, and a copy of a surface
// onto itself, draw nothing rather than read or write outside.
TEST(BlitOracle, RefusedCopiesDrawNothing) {
  Surface16 src = Underneath(10, 10);
  const Surface16 before = Underneath(20, 20);
  struct Refused {
    const char* name;
    TRect srcRect;
  };
  const Refused cases[] = {{"PastRight", {5, 0, 11, 5}},
                           {"PastBottom", {0, 6, 5, 11}},
                           {"NegativeLeft", {-1, 0, 5, 5}},
                           {"NegativeTop", {0, -1, 5, 5}},
                           {"Inverted", {5, 5, 2, 2}}};
  for (const Refused& r : cases) {
    Surface16 dest = before;
    dx::BlitPattern(dest, {0, 0, 6, 6}, src, r.srcRect, false, 0);
    EXPECT_TRUE(SameSurface(before, dest)) << r.name;
    Surface16 runsDest = before;
    dx::BlitKeyedRuns(runsDest, 0, 0, dx::KeyedRuns(src, r.srcRect, 0));
    EXPECT_TRUE(SameSurface(before, runsDest)) << r.name << ", runs";
  }
  Surface16 self = before;
  dx::BlitPattern(self, {1, 1, 6, 6}, self, {0, 0, 5, 5}, false, 0);
  EXPECT_TRUE(SameSurface(before, self)) << "onto itself";
}

// The fill, whichever way it goes (bytes alike or not), reaches every pixel
// of surfaces smaller and larger than one piece.
TEST(SurfaceFill, EveryPixelTakesTheValue) {
  for (const auto& [w, h] :
       {std::pair{1, 1}, std::pair{3, 7}, std::pair{800, 600}, std::pair{181, 363}})
    for (uint16_t value : {uint16_t(0), uint16_t(0xABAB), uint16_t(0x1234), uint16_t(0xF800)}) {
      Surface16 s = Underneath(w, h);
      s.Fill(value);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(s.At(x, y), value) << w << "x" << h << " at " << x << "," << y;
    }
}

// A picture holding fewer pixels than its size says converts what it has
// and leaves the rest black, without reading past its pixels.
TEST(ConvertPicture, ShortPictureIsNotReadPastItsPixels) {
  const TPicture p{4, 3, {dx::clWhite, dx::clRed, dx::clLime}};
  const Surface16 s = dx::ConvertPicture(p);
  ASSERT_EQ(s.Width(), 4);
  ASSERT_EQ(s.Height(), 3);
  EXPECT_EQ(s.At(0, 0), 0xFFFF);
  EXPECT_EQ(s.At(1, 0), 0xF800);
  EXPECT_EQ(s.At(2, 0), 0x07E0);
  for (int i = 3; i < 12; ++i) EXPECT_EQ(s.At(i % 4, i / 4), 0) << i;
}

}  // namespace
