// Start-up, keys and the frame handler of the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Bitmap.h"
#include "shell/ShellFixture.h"
#include "shell/StoredData.h"
#include "sprites/SpriteTables.h"
#include "sprites/Sprites.h"
#include "support/BmpFixtures.h"
#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using namespace testing_support;
using namespace sprites;
namespace fs = std::filesystem;

struct ExpectedSprite {
  const std::type_info& kind;
  int item;
  double x, y;
};

// Creation order, with the first picture and place of each.
const ExpectedSprite kFirstSprites[] = {
    {typeid(TCur), kCursor, 0, 0},      {typeid(TPlay), kStart, 300, 455},
    {typeid(TThing), kBlank, 100, 180}, {typeid(TDoor), kDoorTitle, 300, 55},
    {typeid(TMenu), kClose, 760, 0},    {typeid(TBag), kFon24, 0, 0},
};

TEST_F(ShellTest, StartUpLoadsEveryPictureAndCreatesTheSixSpritesInOrder) {
  CopyPictures();
  shell::TForm1& f = Build();
  EXPECT_TRUE(app.boxes.empty());
  EXPECT_EQ(f.Scene.Threshold, 20);
  EXPECT_EQ(f.DXDraw1.Cursor, dx::TCursor::crNone);
  EXPECT_TRUE(display.pointerHidden);
  EXPECT_EQ(f.Scene.ScreenNo, 0);
  EXPECT_EQ(f.Scene.Stage, 0);
  EXPECT_EQ(f.Scene.Ticks, 0);
  EXPECT_EQ(f.Scene.SoundMode, 0);
  EXPECT_FALSE(f.Timer1.Enabled());
  // Mode 0 on wave items that do not loop asks nothing of the device.
  EXPECT_TRUE(sound->calls.empty());
  EXPECT_EQ(sound->buffers, 3);

  for (int i = 0; i < kImageItemCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(f.DXImageList1[i].Picture.Empty());
    EXPECT_GT(f.DXImageList1[i].PatternCount(), 0) << "display copy made at the first show";
  }
  EXPECT_EQ(f.DXImageList1[kBlank].Width(), 50);
  EXPECT_EQ(f.DXImageList1[kBlank].Height(), 50);

  ASSERT_EQ(f.DXSpriteEngine1.Count(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto& s = dynamic_cast<const dx::TImageSprite&>(f.DXSpriteEngine1[i]);
    const ExpectedSprite& e = kFirstSprites[i];
    EXPECT_EQ(typeid(s), e.kind);
    EXPECT_EQ(s.Image, &f.DXImageList1[e.item]);
    EXPECT_EQ(s.X, e.x);
    EXPECT_EQ(s.Y, e.y);
    EXPECT_EQ(s.Width, f.DXImageList1[e.item].Width());
    EXPECT_EQ(s.Height, f.DXImageList1[e.item].Height());
    EXPECT_EQ(s.Z, 0);
  }
  // Bottom to top: the background lowest, the cursor on top.
  const std::type_info* drawn[] = {&typeid(TBag),   &typeid(TMenu), &typeid(TDoor),
                                   &typeid(TThing), &typeid(TPlay), &typeid(TCur)};
  const auto& order = f.DXSpriteEngine1.DrawOrder();
  ASSERT_EQ(order.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(typeid(*order[i]), *drawn[i]) << i;
}

// The image items of the main window's stored description, written out once
// more by hand: the file, the colour key where the item is keyed, and the
// pattern size (0: the whole picture).
struct ExpectedItem {
  const char* file;
  bool transparent;
  dx::TColor key;
  int patternWidth, patternHeight;
};
const ExpectedItem kExpectedItems[] = {
    {"Data1\\Fon24.bmp", false, dx::clBlack, 0, 0},
    {"Data1\\C1.bmp", true, dx::clWhite, 0, 0},
    {"Data1\\C1.1.bmp", true, dx::clWhite, 0, 0},
    {"Data1\\Close1.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Start3.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Door0.2.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Fon3.bmp", false, dx::clBlack, 0, 0},
    {"Data1\\Basis0an.bmp", true, dx::clAqua, 0, 0},
    {"Data1\\DoorA.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Door1.bmp", true, dx::clLime, 210, 330},
    {"Data1\\Door2a.bmp", true, dx::clLime, 210, 330},
    {"Data1\\D29a.bmp", true, dx::clLime, 210, 330},
    {"Data1\\B16.bmp", true, dx::clLime, 0, 0},
    {nullptr, true, dx::clBlack, 0, 0},
    {"Data1\\Basis2An.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Basis5An.bmp", true, dx::clLime, 0, 0},
    {"Data1\\06a.bmp", true, dx::clAqua, 340, 520},
    {"Data1\\16an.bmp", true, dx::clAqua, 340, 520},
    {"Data1\\96an.bmp", true, dx::clAqua, 340, 520},
    {"Data1\\b10.bmp", true, dx::clLime, 0, 0},
};

TEST_F(ShellTest, ImageItemsHaveTheirFilesKeysAndPatternSizes) {
  CopyPictures();
  shell::TForm1& f = Build();
  ASSERT_EQ(std::size(kExpectedItems), size_t(kImageItemCount));
  for (int i = 0; i < kImageItemCount; ++i) {
    SCOPED_TRACE(i);
    const ExpectedItem& e = kExpectedItems[i];
    const dx::TPictureCollectionItem& item = f.DXImageList1[i];
    if (e.file == nullptr) {
      EXPECT_EQ(kImageItems[size_t(i)].File, nullptr);
    } else {
      EXPECT_STREQ(kImageItems[size_t(i)].File, e.file);
    }
    EXPECT_EQ(item.Transparent, e.transparent);
    if (e.transparent) {
      EXPECT_EQ(item.TransparentColor, e.key);
    }
    EXPECT_EQ(item.PatternWidth, e.patternWidth);
    EXPECT_EQ(item.PatternHeight, e.patternHeight);
    // The picture loaded holds whole patterns of that size.
    if (e.patternWidth > 0) {
      EXPECT_EQ(item.Picture.Width % e.patternWidth, 0);
      EXPECT_EQ(item.Picture.Height % e.patternHeight, 0);
      EXPECT_GT(item.PatternCount(), 1);
    } else {
      EXPECT_EQ(item.PatternCount(), 1);
    }
  }
}

struct BrokenPicture {
  const char* name;
  const char* file;         // in Data1, to take away or spoil
  const char* replacement;  // empty: the file is missing
  const char* message;
  int loaded;  // items below this one have their pictures
};

class BrokenPictureTest : public ShellTest, public ::testing::WithParamInterface<BrokenPicture> {};

TEST_P(BrokenPictureTest, OneBoxNamesTheFileAndStartUpStopsThere) {
  const BrokenPicture& p = GetParam();
  CopyPictures(p.file, p.replacement);
  shell::TForm1& f = Build();
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0], p.message);
  for (int i = 0; i < kImageItemCount; ++i) {
    if (i == kBlank) continue;
    EXPECT_EQ(f.DXImageList1[i].Picture.Empty(), i >= p.loaded) << "item " << i;
  }
  EXPECT_EQ(f.DXSpriteEngine1.Count(), 0);
  // The program goes on with a black screen, and Esc still ends it.
  Frame();
  ASSERT_EQ(display.presents, 1);
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(display.last.At(x, y), 0) << x << "," << y;
  Key(dx::VK_ESCAPE);
  EXPECT_TRUE(app.terminated);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenPictureTest,
                         ::testing::Values(BrokenPicture{"CursorMissing", "C1.bmp", "",
                                                         "Cannot open file Data1\\C1.bmp.", 1},
                                           BrokenPicture{"CloseButtonNotABitmap", "Close1.bmp",
                                                         "GIF89a not a bitmap at all",
                                                         "Bitmap image is not valid.", 3},
                                           BrokenPicture{"BackgroundCutShort", "Fon3.bmp",
                                                         "BM\x10\x00", "Stream read error.", 6}),
                         CaseName());

// The scene's own pictures against the budget over all of them: 16.0 M of
// 134 M (pixels times the copies kept).
TEST_F(ShellTest, TheScenesOwnPicturesTakeAnEighthOfTheBudget) {
  CopyPictures();
  shell::TForm1& f = Build();
  ASSERT_TRUE(app.boxes.empty()) << app.boxes[0];
  EXPECT_LT(f.DXImageList1.Cost() * 8, dx::TDXImageList::kPixelBudget) << f.DXImageList1.Cost();
}

// Every picture replaced by the largest one the reader takes (16384 by 1024
// each, 2^24 pixels): the first, opaque, and the two cursors, transparent,
// cost 7 * 2^24; the close button would take the list past 2^27. Start-up
// stops there, as at a picture that is not valid by itself.
TEST_F(ShellTest, PicturesPastTheBudgetStopStartUpAtTheOneThatCrossesIt) {
  fs::create_directory(folder / "Data1");
  const std::vector<uint8_t> huge = LargestRle4Picture();
  for (const ImageItemData& d : kImageItems)
    if (d.File != nullptr) {
      const std::string name = std::string(d.File).substr(std::strlen("Data1\\"));
      std::ofstream(folder / "Data1" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    }
  shell::TForm1& f = Build();
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0], "Bitmap image is not valid.");
  for (int i = 0; i < kImageItemCount; ++i) {
    if (i == kBlank) continue;
    EXPECT_EQ(f.DXImageList1[i].Picture.Empty(), i >= kClose) << "item " << i;
  }
  EXPECT_LE(f.DXImageList1.Cost(), dx::TDXImageList::kPixelBudget);
  EXPECT_EQ(f.DXSpriteEngine1.Count(), 0);
  Frame();
  ASSERT_EQ(display.presents, 1);
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(display.last.At(x, y), 0) << x << "," << y;
}

TEST_F(ShellTest, WithoutData1TheBoxNamesTheFirstPicture) {
  shell::TForm1& f = Build();
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0], "Cannot open file Data1\\Fon24.bmp.");
  EXPECT_EQ(f.DXSpriteEngine1.Count(), 0);
  // The stored blank picture is there regardless.
  EXPECT_FALSE(f.DXImageList1[kBlank].Picture.Empty());
}

struct KeyCase {
  const char* name;
  int key;
  dx::TShiftState shift;
  int presses;
  int start;
  int expected;
};

class KeyTest : public ShellTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, ThresholdKeys) {
  const KeyCase& k = GetParam();
  CopyPictures();
  shell::TForm1& f = Build(false);
  f.Scene.Threshold = k.start;
  for (int i = 0; i < k.presses; ++i) Key(k.key, k.shift);
  EXPECT_EQ(f.Scene.Threshold, k.expected);
  EXPECT_FALSE(app.terminated);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{"F1Once", dx::VK_F1, 0, 1, 20, 30},
                                           KeyCase{"F1HeldStopsAt200", dx::VK_F1, 0, 25, 20, 200},
                                           KeyCase{"F1At190", dx::VK_F1, 0, 1, 190, 200},
                                           KeyCase{"F2Once", dx::VK_F2, 0, 1, 20, 10},
                                           KeyCase{"F2HeldStopsAt10", dx::VK_F2, 0, 25, 200, 10},
                                           KeyCase{"ShiftF1", dx::VK_F1, dx::ssShift, 1, 20, 30},
                                           KeyCase{"CtrlF1", dx::VK_F1, dx::ssCtrl, 1, 20, 30},
                                           KeyCase{"F3", dx::VK_F1 + 2, 0, 3, 20, 20},
                                           KeyCase{"LetterA", 'A', 0, 3, 20, 20},
                                           KeyCase{"Enter", 13, 0, 3, 20, 20}),
                         CaseName());

TEST_F(ShellTest, EscEndsTheProgram) {
  CopyPictures();
  Build(false);
  Key(dx::VK_ESCAPE);
  EXPECT_TRUE(app.terminated);
}

TEST_F(ShellTest, NothingMovesOrIsDrawnWhileTheSurfaceCannotBeDrawnOn) {
  CopyPictures();
  shell::TForm1& f = Build(false);
  f.DXDraw1MouseMove(0, 400, 300);
  Frame();
  EXPECT_EQ(display.presents, 0) << "not initialised yet";
  EXPECT_EQ(f.DXSpriteEngine1[0].X, 0) << "the cursor did not move";

  f.DXDraw1.Initialize();
  display.lost = true;
  display.restorable = false;
  Frame();
  EXPECT_EQ(display.presents, 0) << "lost and not restorable";
  EXPECT_EQ(f.DXSpriteEngine1[0].X, 0);

  display.restorable = true;
  Frame();
  EXPECT_EQ(display.presents, 1);
  EXPECT_EQ(display.restores, 1);
  EXPECT_EQ(f.DXSpriteEngine1[0].X, 400);
}

// The frame presented, minus what the sprites draw on their own: the text.
dx::Surface16 SpritesOnly(shell::TForm1& f) {
  dx::Surface16 s(800, 600);
  s.Fill(0);
  f.DXSpriteEngine1.Draw(s);
  return s;
}

TEST_F(ShellTest, ThresholdTextIsRedAtItsPlaceAwayFromTheTitle) {
  CopyPictures();
  shell::TForm1& f = Build();
  Frame();
  ASSERT_EQ(display.presents, 1);
  {
    SCOPED_TRACE("title: sprites only");
    const dx::Surface16 expected = SpritesOnly(f);
    EXPECT_TRUE(expected.Data() != nullptr);
    EXPECT_EQ(0, std::memcmp(expected.Data(), display.last.Data(), 800 * 600 * 2));
  }
  f.Scene.ScreenNo = 1;
  for (int value : {20, 30}) {
    SCOPED_TRACE(value);
    Frame();
    dx::Surface16 expected = SpritesOnly(f);
    const dx::Surface16 bare = expected;
    text.TextOut(expected, 708, 6, std::to_string(value) + "%", dx::clRed, 16);
    EXPECT_EQ(0, std::memcmp(expected.Data(), display.last.Data(), 800 * 600 * 2));
    int changed = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (display.last.At(x, y) != bare.At(x, y)) {
          ++changed;
          ASSERT_EQ(display.last.At(x, y), dx::ToRGB565(dx::clRed));
          ASSERT_GE(x, 708);
          ASSERT_GE(y, 6);
          ASSERT_LT(y, 6 + 30);
        }
    EXPECT_GT(changed, 20) << "the digits and the percent sign are there";
    Key(dx::VK_F1);  // shows from the next frame on
  }
}

// A colour of the threshold plate's face: light in every channel, as
// neither the wall, the plate's border, the close button's red face nor the
// red text is.
bool OnPlateFace(uint16_t pixel) {
  return (pixel >> 11) >= 21 && ((pixel >> 5) & 63) >= 42 && (pixel & 31) >= 21;
}

// Every threshold from 10 to 200 as the frame handler writes it: each of
// its pixels, and every pixel up to two away, shows the plate's face in the
// frame without the text, and there the close button draws nothing but what
// the room shows beneath it (the button's left columns are the plate's own
// pixels), so no text lies on its red face or its X.
TEST_F(ShellTest, ThresholdTextLiesOnItsPlateAndNotOnTheCloseButton) {
  CopyPictures();
  shell::TForm1& f = Build();
  const int margin = 2;
  auto& closeButton = f.DXSpriteEngine1[4];
  ASSERT_EQ(typeid(closeButton), typeid(TMenu));
  for (int32_t screen : {scene::kMainScene, scene::kClosingScreen}) {
    f.Scene.ScreenNo = screen;
    for (int32_t value = 10; value <= 200; value += 10) {
      SCOPED_TRACE(std::to_string(value) + "% on screen " + std::to_string(screen));
      f.Scene.Threshold = value;
      Frame();
      const dx::Surface16 bare = SpritesOnly(f);
      closeButton.Visible = false;
      const dx::Surface16 withoutButton = SpritesOnly(f);
      closeButton.Visible = true;
      int ink = 0, right = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          if (display.last.At(x, y) == bare.At(x, y)) continue;
          ++ink;
          right = std::max(right, x);
          for (int ny = y - margin; ny <= y + margin; ++ny)
            for (int nx = x - margin; nx <= x + margin; ++nx) {
              ASSERT_TRUE(OnPlateFace(bare.At(nx, ny))) << "off the plate at " << nx << ", " << ny;
              ASSERT_EQ(bare.At(nx, ny), withoutButton.At(nx, ny))
                  << "on the close button at " << nx << ", " << ny;
            }
        }
      EXPECT_GT(ink, 150);
      // Three digits reach into the close button's place (x from 760 on).
      EXPECT_EQ(right >= 760, value >= 100) << right;
    }
  }
}

TEST_F(ShellTest, StoredDataIsOfTheStatedFormat) {
  const uint32_t sizes[] = {179472, 177620, 211724};
  const char* names[] = {"o", "v", "a"};
  int i = 0;
  for (const auto& w : shell::WaveItems()) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(w.Name, names[i]);
    const dx::TWave wave = dx::ParseWave(w.Wave);
    EXPECT_EQ(wave.Data.size(), sizes[i]);
    // 12 bytes of RIFF header, an 18-byte fmt chunk, then the data chunk.
    EXPECT_EQ(w.Wave.size(), 12u + 8 + 18 + 8 + sizes[i]);
    ++i;
  }
  const dx::TPicture blank = dx::DecodeBitmap(shell::BlankPicture());
  ASSERT_EQ(blank.Width, 50);
  ASSERT_EQ(blank.Height, 50);
  for (dx::TColor c : blank.Pixels) ASSERT_EQ(c, dx::clBlack);
  EXPECT_EQ(shell::BlankPicture()[28], 24) << "24 bits per pixel";
}

}  // namespace
