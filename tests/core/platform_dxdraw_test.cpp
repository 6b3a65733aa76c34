// The drawing surface against a display and a text renderer in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/ImageList.h"
#include "support/NamedCases.h"

namespace {

using testing_support::PrintTo;

using dx::Surface16;
using dx::TColor;
using dx::TDXDraw;
using dx::TPicture;

// Runs TDXDraw against a display and a text renderer that only record what they are asked to do.
// Tests steer the display through its public flags, such as lost or openError, and afterwards read
// its counters and stored frames. DrawFixture joins the fakes to a drawing surface with two
// pictures; ChangeFixture adds sprites and a frame step that presents only what changed. The
// merging of rectangles is tested on its own, without a display.
class FakeDisplay : public dx::IDisplayDevice {
 public:
  void Open(int width, int height, int bitCount, bool pointerHidden) override {
    ++opens;
    opened = {width, height, bitCount, pointerHidden ? 1 : 0};
    // Thrown only after the call has been counted and its arguments stored, so a failed open still
    // shows up in opens.
    if (!openError.empty()) throw dx::EDirectDrawError(openError);
  }
  bool Lost() override { return lost; }
  bool Restore() override {
    ++restores;
    // A failed restore leaves lost set, so the next CanDraw finds the surface lost and asks again.
    if (canRestore) lost = false;
    return canRestore;
  }
  void Present(const Surface16& frame, const std::vector<dx::TRect>& rects) override {
    // A copy is stored, because the back surface is drawn on again after the present. The two
    // lists grow together, so their last entries belong to the same present.
    presented.push_back(frame);
    changed.push_back(rects);
  }
  void Close() override { ++closes; }

  std::string openError;
  bool lost = false;
  bool canRestore = true;
  int opens = 0, restores = 0, closes = 0;
  std::vector<int> opened;
  bool PresentsEveryFrame() const override { return everyFrame; }

  std::vector<Surface16> presented;
  std::vector<std::vector<dx::TRect>> changed;
  bool everyFrame = false;
};

// Draws no pixels: tests look at the recorded calls, or at the extents, which follow a fixed rule.
class FakeText : public dx::ITextRenderer {
 public:
  struct Call {
    int x, y;
    std::string text;
    TColor color;
    int size;
  };
  void TextOut(Surface16& surface, int x, int y, const std::string& text, TColor color,
               int pointSize) override {
    // The address is kept so that a test can tell the back surface itself from a copy of it.
    target = &surface;
    calls.push_back({x, y, text, color, pointSize});
  }
  dx::TRect TextExtent(int x, int y, const std::string& text, TColor, int pointSize) override {
    // A character is 8 wide at any size, and the height is the point size. "20%" at (700, 6) in
    // size 16 therefore gives (700, 6)-(724, 22), which the tests of changed texts rely on.
    return {x, y, x + 8 * int(text.size()), y + pointSize};
  }
  std::vector<Call> calls;
  Surface16* target = nullptr;
};

TPicture Solid(int w, int h, TColor c) {
  return TPicture{w, h, std::vector<TColor>(size_t(w) * size_t(h), c)};
}

// Also true for a surface without pixels, so check the size first where that matters.
bool AllPixels(const Surface16& s, uint16_t value) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.At(x, y) != value) return false;
  return true;
}

// The order of members matters: draw comes last and so is destroyed first, while the display its
// destructor may close still exists.
struct DrawFixture {
  FakeDisplay display;
  FakeText text;
  dx::TDXImageList images{2};
  TDXDraw draw{display, text};

  DrawFixture() {
    images[0].Picture = Solid(4, 2, dx::clRed);
    images[0].Transparent = false;
    images[1].Picture = Solid(6, 2, dx::clLime);
    // Cells of 2 by 2 cut the 6 by 2 picture into three patterns.
    images[1].PatternWidth = images[1].PatternHeight = 2;
    draw.Attach(images);
  }
};

TEST(DXDraw, CannotDrawBeforeInitialize) {
  DrawFixture f;
  EXPECT_FALSE(f.draw.Initialized());
  EXPECT_FALSE(f.draw.CanDraw());
  f.draw.Flip();
  EXPECT_TRUE(f.display.presented.empty());
  EXPECT_EQ(f.display.opens, 0);
  // Attaching a list does not convert it; the patterns exist only after Initialize.
  EXPECT_EQ(f.images[0].PatternCount(), 0);
}

TEST(DXDraw, InitializeOpensOnceClearsAndRestoresImageLists) {
  DrawFixture f;
  // Set before Initialize, since the choice to hide the pointer is handed over when the display is
  // opened.
  f.draw.Cursor = dx::TCursor::crNone;
  f.draw.Initialize();
  EXPECT_EQ(f.display.opens, 1);
  EXPECT_EQ(f.display.opened, (std::vector<int>{800, 600, 16, 1}));
  EXPECT_TRUE(f.draw.CanDraw());
  ASSERT_EQ(f.draw.Surface().Width(), 800);
  ASSERT_EQ(f.draw.Surface().Height(), 600);
  EXPECT_TRUE(AllPixels(f.draw.Surface(), 0));
  EXPECT_EQ(f.images[0].PatternCount(), 1);
  EXPECT_EQ(f.images[1].PatternCount(), 3);
  EXPECT_EQ(f.images[0].DisplaySurface().At(3, 1), 0xF800);

  f.draw.Initialize();  // the first show only
  EXPECT_EQ(f.display.opens, 1);
}

TEST(DXDraw, PointerShownUnlessCursorNone) {
  DrawFixture f;
  f.draw.Initialize();
  EXPECT_EQ(f.display.opened.at(3), 0);
}

TEST(DXDraw, FailedOpenIsNeverRetried) {
  DrawFixture f;
  f.display.openError = "Display mode cannot be changed (800x600 16bit)";
  try {
    f.draw.Initialize();
    FAIL() << "no error";
  } catch (const dx::EDirectDrawError& e) {
    EXPECT_STREQ(e.what(), "Display mode cannot be changed (800x600 16bit)");
  }
  EXPECT_FALSE(f.draw.Initialized());
  EXPECT_FALSE(f.draw.CanDraw());

  // The display would now open, so opens staying at 1 shows that the second call does not even
  // try.
  f.display.openError.clear();
  EXPECT_NO_THROW(f.draw.Initialize());
  EXPECT_EQ(f.display.opens, 1);
  EXPECT_FALSE(f.draw.CanDraw());
  f.draw.Flip();
  EXPECT_TRUE(f.display.presented.empty());
  f.draw.Finalize();
  EXPECT_EQ(f.display.closes, 0);  // nothing was taken, nothing to give back
}

TEST(DXDraw, LostSurfaceRestoredIsClearedAndPicturesConvertedAgain) {
  DrawFixture f;
  f.draw.Initialize();
  ASSERT_TRUE(f.draw.CanDraw());
  f.draw.Fill(0x1234);
  f.images[0].Picture = Solid(4, 2, dx::clWhite);  // changed since the last conversion
  f.images[1].Picture = Solid(2, 2, dx::clLime);
  // A new Picture leaves the display copy alone until the next conversion, so this is still the
  // old red.
  EXPECT_EQ(f.images[0].DisplaySurface().At(0, 0), 0xF800);

  f.display.lost = true;
  // CanDraw does the repair itself: it restores the display, clears the surface and converts the
  // attached pictures again before it answers true.
  EXPECT_TRUE(f.draw.CanDraw());
  EXPECT_EQ(f.display.restores, 1);
  EXPECT_TRUE(AllPixels(f.draw.Surface(), 0));
  EXPECT_EQ(f.images[0].DisplaySurface().At(0, 0), 0xFFFF);
  // The new picture is 2 by 2, a single cell where there were three.
  EXPECT_EQ(f.images[1].PatternCount(), 1);

  // Not lost again: no further restore, the surface keeps what is drawn.
  f.draw.Fill(0x4321);
  EXPECT_TRUE(f.draw.CanDraw());
  EXPECT_EQ(f.display.restores, 1);
  EXPECT_EQ(f.draw.Surface().At(0, 0), 0x4321);
}

TEST(DXDraw, LostSurfaceNotRestorableSkipsFrameAndIsTriedAgain) {
  DrawFixture f;
  f.draw.Initialize();
  f.draw.Fill(0x1234);
  f.display.lost = true;
  f.display.canRestore = false;
  EXPECT_FALSE(f.draw.CanDraw());
  EXPECT_FALSE(f.draw.CanDraw());
  // One attempt for each CanDraw, with no retry inside the call.
  EXPECT_EQ(f.display.restores, 2);

  f.display.canRestore = true;
  EXPECT_TRUE(f.draw.CanDraw());
  EXPECT_EQ(f.display.restores, 3);
  EXPECT_TRUE(AllPixels(f.draw.Surface(), 0));
}

TEST(DXDraw, FlipPresentsBackSurfaceAndKeepsIt) {
  DrawFixture f;
  f.draw.Initialize();
  f.draw.Fill(0x0821);
  // The last pixel of the last row shows that the frame arrives to its very end.
  f.draw.Surface().Row(599)[799] = 0xF800;
  f.draw.Flip();
  ASSERT_EQ(f.display.presented.size(), 1u);
  const Surface16& shown = f.display.presented[0];
  ASSERT_EQ(shown.Width(), 800);
  ASSERT_EQ(shown.Height(), 600);
  EXPECT_EQ(shown.At(0, 0), 0x0821);
  EXPECT_EQ(shown.At(799, 599), 0xF800);
  EXPECT_EQ(f.draw.Surface().At(0, 0), 0x0821);  // presenting does not clear
}

TEST(DXDraw, FinalizeClosesOnce) {
  FakeDisplay display;
  FakeText text;
  {
    TDXDraw draw(display, text);
    draw.Initialize();
    draw.Finalize();
    EXPECT_FALSE(draw.CanDraw());
    draw.Finalize();
    EXPECT_EQ(display.closes, 1);
  }
  EXPECT_EQ(display.closes, 1);  // the destructor does not close again

  FakeDisplay other;
  { TDXDraw(other, text).Initialize(); }
  EXPECT_EQ(other.closes, 1);  // released without Finalize: still given back
}

TEST(DXDraw, CanvasWritesOnBackSurfaceWithFontAndReleaseResets) {
  DrawFixture f;
  f.draw.Initialize();
  dx::TDirectDrawCanvas& canvas = f.draw.Canvas();
  canvas.Brush.Style = dx::TBrushStyle::bsClear;
  canvas.Font.Color = dx::clRed;
  canvas.Font.Size = 16;
  canvas.TextOut(708, 6, "20%");
  // The recorded call keeps its own values, so it can still be checked after the font and brush
  // went back to their defaults.
  canvas.Release();
  ASSERT_EQ(f.text.calls.size(), 1u);
  EXPECT_EQ(f.text.target, &f.draw.Surface());
  EXPECT_EQ(f.text.calls[0].x, 708);
  EXPECT_EQ(f.text.calls[0].y, 6);
  EXPECT_EQ(f.text.calls[0].text, "20%");
  EXPECT_EQ(f.text.calls[0].color, dx::clRed);
  EXPECT_EQ(f.text.calls[0].size, 16);
  EXPECT_EQ(canvas.Font.Color, dx::clBlack);
  EXPECT_EQ(canvas.Font.Size, 8);
  EXPECT_EQ(canvas.Brush.Style, dx::TBrushStyle::bsSolid);
}

// ---------------------------------------------------------------------------
// What a frame changes, and what it presents

}  // namespace

namespace dx {
// Has to stand in namespace dx: GoogleTest finds it through the namespace of TRect, which is why
// the unnamed namespace is closed around it.
void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}
}  // namespace dx

namespace {

struct MergeCase {
  const char* name;
  std::vector<dx::TRect> rects;
  std::vector<dx::TRect> merged;
};

class MergeRectsTest : public ::testing::TestWithParam<MergeCase> {};

// Clipped to the surface, overlapping and touching ones one rectangle, at
// most eight, and the whole surface where they would cover most of it.
TEST_P(MergeRectsTest, MergesAsFewAsMakeSense) {
  std::vector<dx::TRect> rects = GetParam().rects;
  dx::MergeRects(rects, {0, 0, 800, 600});
  // Vectors compare element by element, so the order of the merged rectangles is checked too.
  EXPECT_EQ(rects, GetParam().merged);
}

// Squares of 10 by 10 with gaps of 60, so joining any two neighbours adds the same area.
std::vector<dx::TRect> Squares(int n) {
  std::vector<dx::TRect> r;
  for (int i = 0; i < n; ++i) r.push_back({i * 70, 0, i * 70 + 10, 10});
  return r;
}

// In NineBecomeEight, joining the first two squares gives 80 * 10 = 800 where they covered 200, so
// 600 are added; all neighbours tie at that, and the first pair is taken. In
// MostOfTheSurfaceIsAllOfIt the two leave a gap of 10 rows and do not touch, but cover 368000 +
// 104000 = 472000 of 480000 pixels. In ChainMergesThrough the first two are apart until the third
// bridges them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeRectsTest,
    ::testing::Values(
        MergeCase{"Nothing", {}, {}},
        MergeCase{"EmptyOnesDropped", {{5, 5, 5, 9}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
        MergeCase{"ClippedToTheSurface",
                  {{-10, -10, 20, 20}, {790, 590, 900, 700}},
                  {{0, 0, 20, 20}, {790, 590, 800, 600}}},
        MergeCase{"OutsideDropped", {{800, 0, 900, 10}}, {}},
        MergeCase{"OverlappingMerge", {{0, 0, 32, 32}, {16, 16, 48, 48}}, {{0, 0, 48, 48}}},
        MergeCase{"TouchingMerge", {{0, 0, 32, 32}, {32, 0, 64, 32}}, {{0, 0, 64, 32}}},
        MergeCase{"ApartKept",
                  {{0, 0, 32, 32}, {100, 100, 132, 132}},
                  {{0, 0, 32, 32}, {100, 100, 132, 132}}},
        MergeCase{"ChainMergesThrough",
                  {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}},
                  {{0, 0, 30, 10}}},
        MergeCase{"EightKept", Squares(8), Squares(8)},
        // The two that add the least area (any neighbours here) merge first.
        MergeCase{"NineBecomeEight",
                  Squares(9),
                  {{0, 0, 80, 10},
                   {140, 0, 150, 10},
                   {210, 0, 220, 10},
                   {280, 0, 290, 10},
                   {350, 0, 360, 10},
                   {420, 0, 430, 10},
                   {490, 0, 500, 10},
                   {560, 0, 570, 10}}},
        MergeCase{"MostOfTheSurfaceIsAllOfIt",
                  {{0, 0, 800, 460}, {0, 470, 800, 600}},
                  {{0, 0, 800, 600}}}),
    testing_support::CaseName());

// A fixture with two sprites over the surface, drawn as the frame routine
// draws, and presented by what changed.
struct ChangeFixture : DrawFixture {
  // Must stay above a and b, whose initializers create the sprites in it.
  dx::TDXSpriteEngine engine;
  dx::TImageSprite& a = engine.Create<dx::TImageSprite>();
  dx::TImageSprite& b = engine.Create<dx::TImageSprite>();

  ChangeFixture() {
    // The base constructor has already attached the images, so this converts them and the sprites
    // have patterns to draw.
    draw.Initialize();
    a.Image = &images[0];
    a.X = 10, a.Y = 20, a.Width = 4, a.Height = 2;
    b.Image = &images[1];
    b.X = 100, b.Y = 200, b.Width = 2, b.Height = 2;
  }
  // One frame: the look, and where it differs, the composition and the
  // present. Whether it was presented.
  bool Frame(const std::string& written = "") {
    dx::TFrameLook& look = draw.Look();
    engine.Look(draw.Surface().ClientRect(), look.Sprites);
    // The look is reused from frame to frame; without this, texts of earlier frames would pile up.
    look.Texts.clear();
    if (!written.empty()) look.Texts.push_back({700, 6, written, dx::clRed, 16});
    // The callback composes the whole surface anew, whatever changed; the rectangles limit only
    // what is presented.
    return draw.FlipLook([&] {
      draw.Fill(0);
      engine.Draw(draw.Surface());
      for (const dx::TTextLook& t : look.Texts) draw.Canvas().TextOut(t.X, t.Y, t.Text);
    });
  }
  // Needs at least one present before it, as back() on an empty vector is undefined.
  const std::vector<dx::TRect>& LastChanged() const { return display.changed.back(); }
};

const dx::TRect kWholeSurface{0, 0, 800, 600};

TEST(DXDrawChanges, TheFirstFrameIsPresentedWholeAndAnUnchangedOneNotAtAll) {
  ChangeFixture f;
  ASSERT_TRUE(f.Frame());
  EXPECT_EQ(f.LastChanged(), std::vector<dx::TRect>{kWholeSurface});
  EXPECT_FALSE(f.Frame()) << "nothing changed";
  // The animation position moved, but not to another pattern.
  f.b.AnimPos = 0.5;
  EXPECT_FALSE(f.Frame());
  EXPECT_EQ(f.display.presented.size(), 1u);
}

// A sprite whose place, pattern or picture changed: where it was and where it
// is, nothing else.
TEST(DXDrawChanges, ASpriteThatChangesGivesWhereItWasAndWhereItIs) {
  ChangeFixture f;
  f.Frame();
  f.a.X = 300;
  ASSERT_TRUE(f.Frame());
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{10, 20, 14, 22}, {300, 20, 304, 22}}));
  // The whole part of AnimPos selects the pattern: 0.5 still showed pattern 0, 1 shows the next.
  // The place is the same before and after, so one rectangle results.
  f.b.AnimPos = 1;  // its next pattern
  ASSERT_TRUE(f.Frame());
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{100, 200, 102, 202}}));
  f.b.Visible = false;
  ASSERT_TRUE(f.Frame());
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{100, 200, 102, 202}}));
  // A pattern the picture does not have draws nothing either.
  f.b.Visible = true;
  // The picture has patterns 0 to 2. The sprite was hidden in the last frame and shows nothing
  // now, so the look is the same.
  f.b.AnimPos = 7;
  EXPECT_FALSE(f.Frame());
  f.a.Image = &f.images[1];
  ASSERT_TRUE(f.Frame());
  // The rectangle is the sprite's own 4 by 2, although the new picture's cells are 2 by 2.
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{300, 20, 304, 22}}));
}

// A text that changes, comes or goes: the cells it was and is drawn in.
TEST(DXDrawChanges, ATextThatChangesGivesItsCells) {
  ChangeFixture f;
  f.Frame();
  ASSERT_TRUE(f.Frame("20%"));
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{700, 6, 724, 22}}));
  EXPECT_FALSE(f.Frame("20%"));
  ASSERT_TRUE(f.Frame("200%"));
  // Four characters reach to 700 + 32 = 732; the old cells lie inside the new ones, so the two
  // merge into one.
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{700, 6, 732, 22}}));
  ASSERT_TRUE(f.Frame());
  EXPECT_EQ(f.LastChanged(), (std::vector<dx::TRect>{{700, 6, 732, 22}}));
}

// After the surfaces were made again the screen is unknown: everything.
TEST(DXDrawChanges, AfterARestoreEverythingIsPresented) {
  ChangeFixture f;
  f.Frame();
  f.display.lost = true;
  // Frame does not call CanDraw, so the restore has to be set off here. The sprites have not
  // moved, and the present that follows is due to the restore alone.
  ASSERT_TRUE(f.draw.CanDraw());
  ASSERT_TRUE(f.Frame());
  EXPECT_EQ(f.LastChanged(), std::vector<dx::TRect>{kWholeSurface});
}

// A display that wants every frame whole gets them, changed or not.
TEST(DXDrawChanges, ADisplayThatWantsEveryFrameGetsEveryFrameWhole) {
  ChangeFixture f;
  f.display.everyFrame = true;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.Frame());
    EXPECT_EQ(f.LastChanged(), std::vector<dx::TRect>{kWholeSurface});
  }
}

}  // namespace
