// Image items: conversion to the display format, colour keys compared after
// conversion, and the cutting of pictures into patterns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/ImageList.h"
#include "platform/Surface16.h"
#include "support/BmpFixtures.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using dx::RGB;
using dx::Surface16;
using dx::TColor;
using dx::TPicture;
using dx::TPictureCollectionItem;
using dx::TRect;

constexpr uint16_t kMarker = 0x1234;

TPicture Row(std::vector<TColor> pixels) {
  return TPicture{int(pixels.size()), 1, std::move(pixels)};
}

// Every pixel its own colour, distinct after conversion.
TPicture Gradient(int w, int h) {
  TPicture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.Pixels.push_back(RGB(uint8_t(8 * (x + 1)), uint8_t(4 * (y + 1)), 8));
  return p;
}

struct ConvertCase {
  const char* name;
  TColor color;
  uint16_t want;
};

class ConvertToRGB565 : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertToRGB565, DropsLowBitsOfEachChannel) {
  EXPECT_EQ(dx::ToRGB565(GetParam().color), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertToRGB565,
                         ::testing::Values(ConvertCase{"Black", dx::clBlack, 0x0000},
                                           ConvertCase{"White", dx::clWhite, 0xFFFF},
                                           ConvertCase{"Red", dx::clRed, 0xF800},
                                           ConvertCase{"Lime", dx::clLime, 0x07E0},
                                           ConvertCase{"Blue", RGB(0, 0, 255), 0x001F},
                                           ConvertCase{"Aqua", dx::clAqua, 0x07FF},
                                           ConvertCase{"LowestStepOfEach", RGB(8, 4, 8), 0x0821},
                                           ConvertCase{"BelowLowestStep", RGB(7, 3, 7), 0x0000},
                                           ConvertCase{"NearWhite", RGB(250, 255, 250), 0xFFFF}),
                         CaseName());

struct KeyCase {
  const char* name;
  bool transparent;
  TColor key;
  TColor pixel;
  bool drawn;
};

class ColourKeyAfterConversion : public ::testing::TestWithParam<KeyCase> {};

// One pixel drawn one to one and, scaled, as a 2x2 block: the key is compared
// with the converted pixel either way.
TEST_P(ColourKeyAfterConversion, PixelLeftOutWhenItConvertsToKey) {
  const KeyCase& c = GetParam();
  TPictureCollectionItem item;
  item.Picture = Row({c.pixel});
  item.Transparent = c.transparent;
  item.TransparentColor = c.key;
  item.MakeDisplayCopies();
  for (const TRect& dest : {TRect{0, 0, 1, 1}, TRect{0, 0, 2, 2}}) {
    Surface16 surface(2, 2);
    surface.Fill(kMarker);
    item.StretchDraw(surface, dest, 0);
    EXPECT_EQ(surface.At(0, 0), c.drawn ? dx::ToRGB565(c.pixel) : kMarker)
        << dest.Width() << " wide";
    EXPECT_EQ(surface.At(dest.Right - 1, dest.Bottom - 1), surface.At(0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourKeyAfterConversion,
    ::testing::Values(KeyCase{"WhiteKeyExact", true, dx::clWhite, dx::clWhite, false},
                      KeyCase{"WhiteKeyNearColour", true, dx::clWhite, RGB(250, 255, 250), false},
                      KeyCase{"WhiteKeyOneStepOff", true, dx::clWhite, RGB(247, 255, 255), true},
                      KeyCase{"LimeKeyExact", true, dx::clLime, dx::clLime, false},
                      KeyCase{"LimeKeyNearColour", true, dx::clLime, RGB(7, 252, 7), false},
                      KeyCase{"LimeKeyOneStepOffRed", true, dx::clLime, RGB(8, 252, 0), true},
                      KeyCase{"LimeKeyOneStepOffGreen", true, dx::clLime, RGB(0, 251, 0), true},
                      KeyCase{"AquaKeyNearColour", true, dx::clAqua, RGB(3, 254, 250), false},
                      KeyCase{"BlackKeyBlack", true, dx::clBlack, dx::clBlack, false},
                      KeyCase{"BlackKeyOtherColour", true, dx::clBlack, dx::clWhite, true},
                      KeyCase{"NotTransparentDrawsKeyColour", false, dx::clWhite, dx::clWhite,
                              true},
                      KeyCase{"NotTransparentDrawsBlack", false, dx::clBlack, dx::clBlack, true}),
    CaseName());

TEST(ColourKeyAfterConversion, BlankPictureWithBlackKeyDrawsNothing) {
  TPictureCollectionItem blank;
  blank.Picture = TPicture{50, 50, std::vector<TColor>(2500, dx::clBlack)};
  blank.TransparentColor = dx::clBlack;
  blank.Transparent = true;
  blank.MakeDisplayCopies();
  Surface16 surface(60, 60);
  surface.Fill(kMarker);
  blank.StretchDraw(surface, {5, 5, 55, 55}, 0);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(surface.At(x, y), kMarker) << x << "," << y;
}

TEST(ColourKeyAfterConversion, KeyedPixelsInsideAPictureShowWhatIsBeneath) {
  TPictureCollectionItem item;
  item.Picture = Row({dx::clRed, dx::clLime, RGB(3, 252, 2), dx::clWhite});
  item.TransparentColor = dx::clLime;
  item.MakeDisplayCopies();
  Surface16 surface(4, 1);
  surface.Fill(kMarker);
  item.StretchDraw(surface, {0, 0, 4, 1}, 0);
  EXPECT_EQ(surface.At(0, 0), 0xF800);
  EXPECT_EQ(surface.At(1, 0), kMarker);
  EXPECT_EQ(surface.At(2, 0), kMarker);
  EXPECT_EQ(surface.At(3, 0), 0xFFFF);
}

// ---------------------------------------------------------------------------
// Patterns

struct CutCase {
  const char* name;
  int picW, picH, patW, patH;
  int wantWidth, wantHeight;
  std::vector<TRect> wantPatterns;
};

class PatternCutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(PatternCutting, CellsLeftToRightThenTopToBottom) {
  const CutCase& c = GetParam();
  TPictureCollectionItem item;
  item.Transparent = false;
  const TPicture picture = Gradient(c.picW, c.picH);
  item.Picture = picture;
  item.PatternWidth = c.patW;
  item.PatternHeight = c.patH;
  // The size is known as soon as the picture is; the patterns only once the
  // display copy exists.
  EXPECT_EQ(item.Width(), c.wantWidth);
  EXPECT_EQ(item.Height(), c.wantHeight);
  EXPECT_EQ(item.PatternCount(), 0);

  item.MakeDisplayCopies();
  ASSERT_EQ(item.PatternCount(), int(c.wantPatterns.size()));
  for (int i = 0; i < item.PatternCount(); ++i) {
    const TRect& want = c.wantPatterns[size_t(i)];
    EXPECT_EQ(item.PatternRect(i), want) << "pattern " << i;
    // Drawn one to one, the pattern shows exactly its cell of the picture.
    Surface16 surface(want.Width(), want.Height());
    item.StretchDraw(surface, surface.ClientRect(), i);
    for (int y = 0; y < want.Height(); ++y)
      for (int x = 0; x < want.Width(); ++x)
        ASSERT_EQ(surface.At(x, y), dx::ToRGB565(picture.At(want.Left + x, want.Top + y)))
            << "pattern " << i << " at " << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternCutting,
    ::testing::Values(
        CutCase{"WholePictureOnePattern", 5, 3, 0, 0, 5, 3, {{0, 0, 5, 3}}},
        CutCase{
            "GridThreeByTwo",
            6,
            4,
            2,
            2,
            2,
            2,
            {{0, 0, 2, 2}, {2, 0, 4, 2}, {4, 0, 6, 2}, {0, 2, 2, 4}, {2, 2, 4, 4}, {4, 2, 6, 4}}},
        CutCase{
            "PartialCellsRightAndBottomDropped",
            7,
            5,
            2,
            2,
            2,
            2,
            {{0, 0, 2, 2}, {2, 0, 4, 2}, {4, 0, 6, 2}, {0, 2, 2, 4}, {2, 2, 4, 4}, {4, 2, 6, 4}}},
        CutCase{
            "NonSquareCells",
            6,
            6,
            3,
            2,
            3,
            2,
            {{0, 0, 3, 2}, {3, 0, 6, 2}, {0, 2, 3, 4}, {3, 2, 6, 4}, {0, 4, 3, 6}, {3, 4, 6, 6}}},
        CutCase{"OnlyWidthSetUsesPictureHeight",
                6,
                4,
                2,
                0,
                2,
                4,
                {{0, 0, 2, 4}, {2, 0, 4, 4}, {4, 0, 6, 4}}},
        CutCase{"OnlyHeightSetUsesPictureWidth", 3, 4, 0, 2, 3, 2, {{0, 0, 3, 2}, {0, 2, 3, 4}}},
        CutCase{"CellLargerThanPictureNoPattern", 4, 4, 5, 4, 5, 4, {}},
        CutCase{"CellSameAsPicture", 4, 4, 4, 4, 4, 4, {{0, 0, 4, 4}}}),
    CaseName());

TEST(PatternCutting, NoPictureNoPatternsNoSize) {
  TPictureCollectionItem item;
  EXPECT_EQ(item.Width(), 0);
  EXPECT_EQ(item.Height(), 0);
  item.MakeDisplayCopies();
  EXPECT_EQ(item.PatternCount(), 0);
  Surface16 surface(2, 2);
  surface.Fill(kMarker);
  item.StretchDraw(surface, surface.ClientRect(), 0);
  EXPECT_EQ(surface.At(0, 0), kMarker);

  // The size follows the pattern size even without a picture.
  item.PatternWidth = 210;
  item.PatternHeight = 330;
  EXPECT_EQ(item.Width(), 210);
  EXPECT_EQ(item.Height(), 330);
}

TEST(PatternCutting, RestoreAgainTakesTheNewPicture) {
  TPictureCollectionItem item;
  item.Transparent = false;
  item.PatternWidth = item.PatternHeight = 2;
  item.Picture = Gradient(6, 2);
  item.MakeDisplayCopies();
  ASSERT_EQ(item.PatternCount(), 3);

  // Until the next Restore the display copy is the old one.
  item.Picture = TPicture{2, 4, std::vector<TColor>(8, dx::clRed)};
  EXPECT_EQ(item.PatternCount(), 3);
  item.MakeDisplayCopies();
  ASSERT_EQ(item.PatternCount(), 2);
  EXPECT_EQ(item.PatternRect(1), (TRect{0, 2, 2, 4}));
  Surface16 surface(2, 2);
  item.StretchDraw(surface, surface.ClientRect(), 1);
  EXPECT_EQ(surface.At(1, 1), 0xF800);
  surface.Fill(kMarker);
  item.StretchDraw(surface, surface.ClientRect(), 2);  // no longer exists
  EXPECT_EQ(surface.At(0, 0), kMarker);
}

TEST(ImageList, RestoreConvertsEveryItemAndIndexIsChecked) {
  dx::TDXImageList list(3);
  list[0].Picture = Gradient(2, 2);
  list[2].Picture = Gradient(6, 2);
  list[2].PatternWidth = list[2].PatternHeight = 2;
  list.MakeDisplayCopies();
  EXPECT_EQ(list[0].PatternCount(), 1);
  EXPECT_EQ(list[1].PatternCount(), 0);
  EXPECT_EQ(list[2].PatternCount(), 3);
  EXPECT_THROW(list[3], std::out_of_range);
  EXPECT_THROW(list[-1], std::out_of_range);
}

// ---------------------------------------------------------------------------
// The budget over all pictures, and what a restore redoes

namespace fs = std::filesystem;

// A folder of the test's own as the working directory, with Data1 in it.
class ImageListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    made_ = std::make_unique<testing_support::TempDir>("imagelist_test");
    fs::create_directories(made_->Path() / "Data1");
    old_ = fs::current_path();
    fs::current_path(made_->Path());
  }
  void TearDown() override {
    fs::current_path(old_);
    made_.reset();
  }
  // Data1/<name>: a 24-bit picture of w by h, red.
  static std::string Write(const std::string& name, int w, int h) {
    testing_support::Bmp b{.width = w, .height = h};
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    b.pixels.assign(stride * size_t(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.pixels[size_t(y) * stride + size_t(x) * 3 + 2] = 0xFF;
    const std::vector<uint8_t> file = testing_support::Encode(b);
    std::ofstream("Data1/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return "Data1\\" + name;
  }

  std::unique_ptr<testing_support::TempDir> made_;
  fs::path old_;
};

constexpr int64_t kBudget = dx::TDXImageList::kPixelBudget;

struct BudgetCase {
  const char* name;
  int64_t others;     // what item 0, opaque, costs beside the picture loaded
  bool transparent;   // item 1, into which an 8 by 8 picture is loaded
  int64_t ownBefore;  // pixels item 1's picture has before (its share goes)
  bool loaded;
};

class ImageListBudget : public ImageListFiles, public ::testing::WithParamInterface<BudgetCase> {};

// The sizes beside the picture loaded are set by hand, without pixels: the
// budget counts sizes, so a test of it need not allocate them.
TEST_P(ImageListBudget, APictureThatWouldCrossItIsNotValidAndChangesNothing) {
  const BudgetCase& c = GetParam();
  dx::TDXImageList list(2);
  list[0].Transparent = false;
  list[0].Picture = {int(c.others), 1, {}};
  list[1].Transparent = c.transparent;
  list[1].Picture = {int(c.ownBefore), 1, {}};
  const std::string name = Write("Pic.bmp", 8, 8);
  if (c.loaded) {
    ASSERT_NO_THROW(list.LoadFromFile(1, name));
    EXPECT_EQ(list[1].Picture.Width, 8);
    EXPECT_LE(list.Cost(), kBudget);
    EXPECT_EQ(list[1].Picture.Pixels.capacity(), 0u) << "the 32-bit pixels are not kept";
    EXPECT_EQ(list[1].DisplaySurface().At(7, 7), 0xF800);
  } else {
    try {
      list.LoadFromFile(1, name);
      FAIL() << "loaded";
    } catch (const dx::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), dx::kBitmapNotValid);
    }
    EXPECT_EQ(list[1].Picture.Width, int(c.ownBefore)) << "the item changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageListBudget,
    ::testing::Values(
        // A transparent item keeps three copies: 3 * 64 = 192.
        BudgetCase{"TransparentUnder", kBudget - 193, true, 0, true},
        BudgetCase{"TransparentAt", kBudget - 192, true, 0, true},
        BudgetCase{"TransparentOverByOne", kBudget - 191, true, 0, false},
        // An opaque one keeps one.
        BudgetCase{"OpaqueAt", kBudget - 64, false, 0, true},
        BudgetCase{"OpaqueOverByOne", kBudget - 63, false, 0, false},
        // The picture an item had is replaced, so its share is free again.
        BudgetCase{"ReplacingFreesTheOldShare", kBudget - 192, true, 1000, true},
        BudgetCase{"AlreadyOverRefusesAnything", kBudget + 1, false, 0, false}),
    CaseName());

// The restore after a lost surface: nothing converted or cut again, the
// copies are the same memory; a picture set by hand since is taken in.
TEST_F(ImageListFiles, RestoreKeepsTheCopiesAndTakesInOnlyWhatWasSet) {
  dx::TDXImageList list(3);
  list[0].Transparent = false;
  list[1].TransparentColor = dx::clLime;
  list[1].PatternWidth = list[1].PatternHeight = 2;
  list.LoadFromFile(0, Write("A.bmp", 4, 2));
  list.LoadFromFile(1, Write("B.bmp", 6, 2));
  list[2].Picture = Gradient(3, 3);
  list.MakeDisplayCopies();
  ASSERT_EQ(list[1].PatternCount(), 3);
  const uint16_t* copies[] = {list[0].DisplaySurface().Data(), list[1].DisplaySurface().Data(),
                              list[2].DisplaySurface().Data()};
  const TRect* cut = &list[1].PatternRect(0);
  EXPECT_EQ(list[2].Picture.Pixels.capacity(), 0u) << "converted and freed";

  list.MakeDisplayCopies();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].DisplaySurface().Data(), copies[i]) << i;
  EXPECT_EQ(&list[1].PatternRect(0), cut) << "cut again";

  // A new key or pattern size is cut again from the same copy.
  list[1].PatternWidth = 3;
  list.MakeDisplayCopies();
  EXPECT_EQ(list[1].PatternCount(), 2);
  EXPECT_EQ(list[1].DisplaySurface().Data(), copies[1]);

  // Pixels set by hand replace the copy at the next restore.
  list[0].Picture = Row({dx::clWhite});
  list.MakeDisplayCopies();
  EXPECT_EQ(list[0].DisplaySurface().Width(), 1);
  EXPECT_EQ(list[0].DisplaySurface().At(0, 0), 0xFFFF);
}

// A pattern whose runs would take more room than its pixels is drawn the
// general way, to the same pixels.
TEST(PatternCutting, PatternsOfShortRunsDrawLikeTheOthers) {
  TPicture stripes{64, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 64; ++x) stripes.Pixels.push_back(x % 2 ? dx::clLime : RGB(8, 16, 24));
  TPictureCollectionItem item;
  item.TransparentColor = dx::clLime;
  item.Picture = stripes;
  item.MakeDisplayCopies();
  Surface16 drawn(64, 4), want(64, 4);
  drawn.Fill(kMarker);
  want.Fill(kMarker);
  item.StretchDraw(drawn, drawn.ClientRect(), 0);
  dx::BlitPattern(want, want.ClientRect(), item.DisplaySurface(), item.PatternRect(0), true,
                  item.ColorKey());
  for (int x = 0; x < 64; ++x) EXPECT_EQ(drawn.At(x, 2), want.At(x, 2)) << x;
  EXPECT_EQ(drawn.At(0, 0), dx::ToRGB565(RGB(8, 16, 24)));
  EXPECT_EQ(drawn.At(1, 0), kMarker);
}

}  // namespace
