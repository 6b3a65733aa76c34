// The sprite engine and the image sprite: the base per-frame update, the two
// orders, removal of dead sprites, and what a sprite draws where.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"
#include "platform/Surface16.h"
#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using dx::Surface16;
using dx::TDXSpriteEngine;
using dx::TImageSprite;
using dx::TPicture;
using dx::TPictureCollectionItem;
using dx::TRect;

// ---------------------------------------------------------------------------
// Base per-frame update

struct UpdateCase {
  // The update adds `speed` * `moveCount` to `pos` and then brings the result into range.
  // `wantSpeed` differs from `speed` only where a sprite that does not loop has run off either end
  // and stops.
  const char* name;
  bool looped;
  int count;
  double pos, speed;
  int moveCount;
  double wantPos, wantSpeed;
};

class ImageSpriteUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ImageSpriteUpdate, AdvancesAndBringsPositionIntoRange) {
  const UpdateCase& c = GetParam();
  TDXSpriteEngine engine;
  TImageSprite& s = engine.Create<TImageSprite>();
  s.AnimLooped = c.looped;
  s.AnimCount = c.count;
  s.AnimPos = c.pos;
  s.AnimSpeed = c.speed;
  s.FrameUpdate(c.moveCount);
  // The position comes from decimal fractions that have no exact binary form, hence the tolerance.
  // The speed is either left alone or set to 0, so it is compared without one.
  EXPECT_NEAR(s.AnimPos, c.wantPos, 1e-9);
  EXPECT_DOUBLE_EQ(s.AnimSpeed, c.wantSpeed);
  // The tolerance above would let through a position of -1e-10 where 0 is wanted, and such a value
  // lies outside the patterns. A count of 0 or less has no such range; those rows simply expect 0.
  if (c.looped && c.count > 0) {
    // Whatever the rounding, a looped position stays inside its patterns.
    EXPECT_GE(s.AnimPos, 0.0);
    EXPECT_LT(s.AnimPos, double(c.count));
  }
}

// Looping reduces by a modulo that rounds down, so the result is not negative even when running
// backwards. WrapsPastCount: 3.95 + 16 * 0.005 = 4.03, less 4 is 0.03. NegativeSeveralCounts: 0 -
// 7 = -7, plus 9 is 2. LargeMoveCountWithRemainder: 5000.005 less 1666 * 3 is 2.005. The speed is
// kept in each row, even with no patterns.
INSTANTIATE_TEST_SUITE_P(
    Looped, ImageSpriteUpdate,
    ::testing::Values(
        UpdateCase{"ReducedByFlooredModulo", true, 3, 3.004, 0, 1, 0.004, 0},
        UpdateCase{"OneFrameOf16ms", true, 4, 0, 0.005, 16, 0.08, 0.005},
        UpdateCase{"StaysBelowCount", true, 4, 3.9, 0.005, 16, 3.98, 0.005},
        UpdateCase{"WrapsPastCount", true, 4, 3.95, 0.005, 16, 0.03, 0.005},
        UpdateCase{"LandsOnCountGivesZero", true, 4, 3, 1, 1, 0, 1},
        UpdateCase{"LargeMoveCountOnMultiple", true, 4, 0, 0.005, 1000000, 0, 0.005},
        UpdateCase{"LargeMoveCountWithRemainder", true, 3, 0, 0.005, 1000001, 2.005, 0.005},
        UpdateCase{"NegativeSpeedWrapsFromTop", true, 4, 0.02, -0.005, 16, 3.94, -0.005},
        UpdateCase{"NegativeSeveralCounts", true, 3, 0, -1, 7, 2, -1},
        UpdateCase{"NegativeExactMultipleGivesZero", true, 3, 0, -1, 3, 0, -1},
        // -1e-17 + 3 rounds to 3.0: the position must still come out below 3.
        UpdateCase{"TinyNegativeStaysBelowCount", true, 3, -1e-17, 0, 1, 0, 0},
        UpdateCase{"CountOneAlwaysZero", true, 1, 0.5, 0.005, 100, 0, 0.005},
        UpdateCase{"CountZeroGivesZeroSpeedKept", true, 0, 2.5, 0.005, 16, 0, 0.005},
        UpdateCase{"NegativeCountGivesZero", true, -2, 1.5, 0.005, 16, 0, 0.005},
        UpdateCase{"SpeedZeroKeepsPosition", true, 3, 1.5, 0, 16, 1.5, 0}),
    CaseName());

// Without looping, a position at or past the count goes to count - 1 and the speed to 0: 3.95 +
// 0.08 = 4.03 with four patterns gives 3. A position below 0 goes to 0 and stops as well. The
// upper end is handled first, which is what lets a count of 0 pass through -1 and still end at 0.
INSTANTIATE_TEST_SUITE_P(
    NotLooped, ImageSpriteUpdate,
    ::testing::Values(UpdateCase{"OneFrameOf16ms", false, 4, 0, 0.005, 16, 0.08, 0.005},
                      UpdateCase{"PastEndHoldsLastPattern", false, 4, 3.95, 0.005, 16, 3, 0},
                      UpdateCase{"ExactlyCountHoldsLastPattern", false, 4, 3, 1, 1, 3, 0},
                      UpdateCase{"LargeMoveCountHoldsLastPattern", false, 4, 0, 0.005, 1000000, 3,
                                 0},
                      UpdateCase{"CountOneBelowEndKept", false, 1, 0, 0.005, 16, 0.08, 0.005},
                      UpdateCase{"CountOneAtEndGivesZero", false, 1, 0.99, 0.005, 16, 0, 0},
                      UpdateCase{"CountThreeMidway", false, 3, 1, 0.005, 16, 1.08, 0.005},
                      // count - 1 is -1 here, and the second step then brings it to 0.
                      UpdateCase{"CountZeroEndsAtZero", false, 0, 0, 0.005, 1, 0, 0},
                      UpdateCase{"CountZeroSpeedZeroEndsAtZero", false, 0, 0, 0, 1, 0, 0},
                      UpdateCase{"BelowZeroGivesZeroAndStops", false, 4, 0.05, -0.005, 16, 0, 0},
                      UpdateCase{"NegativeSpeedAboveZeroKept", false, 3, 2.5, -0.5, 1, 2, -0.5},
                      UpdateCase{"SpeedZeroKeepsPosition", false, 3, 1.5, 0, 16, 1.5, 0}),
    CaseName());

// ---------------------------------------------------------------------------
// The next change: the move count after which the base update leaves another
// state than a plain step, found by the update's own arithmetic. The update
// is run with one less and with that many to show that it is the first.

struct NextChangeCase {
  // `want` is the number of move counts until the change; an empty value means that none will
  // come.
  const char* name;
  bool looped;
  int count;
  double pos, speed;
  std::optional<int> want;
};

class ImageSpriteNextChange : public ::testing::TestWithParam<NextChangeCase> {};

TEST_P(ImageSpriteNextChange, IsTheFirstMoveCountThatCrossesAWholeNumber) {
  const NextChangeCase& c = GetParam();
  TDXSpriteEngine engine;
  // Each call gives a fresh sprite in the same starting state, so the trial updates below do not
  // build on each other. The engine owns the sprites and the pointers are only borrowed.
  const auto make = [&] {
    TImageSprite& s = engine.Create<TImageSprite>();
    s.AnimLooped = c.looped;
    s.AnimCount = c.count;
    s.AnimPos = c.pos;
    s.AnimSpeed = c.speed;
    return &s;
  };
  TImageSprite& s = *make();
  EXPECT_EQ(s.NextChange(), c.want);
  // The engine holds just this one sprite so far, so its soonest change must be the sprite's own.
  // The check has to come before the further sprites are made.
  EXPECT_EQ(engine.NextChange(), c.want);
  // With no change expected there is no move count to try, and with 1 the step before it would be
  // no step at all.
  if (!c.want || *c.want < 2) return;
  TImageSprite& before = *make();
  // One move count short of the answer, the sprite must still show the same pattern at an
  // unchanged speed; otherwise the answer came too late.
  before.FrameUpdate(*c.want - 1);
  EXPECT_EQ(std::floor(before.AnimPos), std::floor(c.pos)) << "a move count earlier";
  EXPECT_DOUBLE_EQ(before.AnimSpeed, c.speed);
  TImageSprite& at = *make();
  at.FrameUpdate(*c.want);
  // A change can show as another pattern, as a stop or as a jump back. OnceHeldAtTheEndIsHeldAgain
  // needs the second test: 3 + 200 * 0.005 = 4 is put back to 3, so the pattern is the same and
  // only the speed has gone to 0.
  EXPECT_TRUE(std::floor(at.AnimPos) != std::floor(c.pos) || at.AnimSpeed != c.speed ||
              at.AnimPos < c.pos)
      << "at the move count";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ImageSpriteNextChange,
    ::testing::Values(NextChangeCase{"LoopedFromItsStart", true, 4, 0, 0.005, 200},
                      NextChangeCase{"LoopedAfterAFrame", true, 4, 0.08, 0.005, 184},
                      NextChangeCase{"LoopedWrapsFromItsLast", true, 4, 3.5, 0.005, 100},
                      NextChangeCase{"LoopedSinglePatternNever", true, 1, 0.5, 0.005, std::nullopt},
                      NextChangeCase{"StandingStillNever", true, 4, 1.5, 0, std::nullopt},
                      NextChangeCase{"NoPatternsNever", false, 0, 0, 0.005, std::nullopt},
                      NextChangeCase{"OnceToTheNextPattern", false, 4, 1.2, 0.005, 160},
                      NextChangeCase{"OnceSinglePatternToItsEnd", false, 1, 0.8, 0.005, 40},
                      NextChangeCase{"OnceHeldAtTheEndIsHeldAgain", false, 4, 3, 0.005, 200},
                      NextChangeCase{"OnceStoppedAtTheEndNever", false, 4, 3, 0, std::nullopt},
                      NextChangeCase{"BackwardsBelowTheWholeNumber", true, 4, 0.02, -0.005, 5},
                      NextChangeCase{"BeyondItsPatternsAtOnce", false, 1, 3.2, 0.005, 1},
                      NextChangeCase{"LoopedBeyondItsPatternsAtOnce", true, 1, 3.2, 0.005, 1},
                      NextChangeCase{"TooSlowForAnyMoveCount", true, 4, 0, 1e-12, std::nullopt}),
    CaseName());

TEST(SpriteEngineNextChange, TheSoonestOfTheSpritesThatMove) {
  TDXSpriteEngine engine;
  TImageSprite& a = engine.Create<TImageSprite>();
  a.AnimCount = 4;
  a.AnimLooped = true;
  a.AnimSpeed = 0.005;
  TImageSprite& b = engine.Create<TImageSprite>();
  b.AnimCount = 4;
  b.AnimPos = 0.5;
  b.AnimSpeed = 0.005;
  // `b` has half a pattern to go, 0.5 / 0.005 = 100, and `a` a whole one, 200. Once `b` is no
  // longer moved its speed does not count, although it is still set, and `a` decides. With `a`
  // standing still nothing is left to wait for.
  EXPECT_EQ(engine.NextChange(), 100);
  b.Moved = false;
  EXPECT_EQ(engine.NextChange(), 200);
  a.AnimSpeed = 0;
  EXPECT_EQ(engine.NextChange(), std::nullopt);
}

// A step that lands on a whole number lands on it however the time was cut:
// 25 frames of 16 ms and one of 400 ms both reach pattern 2 exactly.
TEST(ImageSpriteUpdate, ManyShortStepsAndOneLongStepLandOnTheSameBoundary) {
  // Both sprites start at 0 with equal settings, so the only difference is how the 400 ms are cut
  // up. `many` is used after `one` has been created, so a new sprite must not move the earlier
  // ones in memory.
  TDXSpriteEngine engine;
  TImageSprite& many = engine.Create<TImageSprite>();
  TImageSprite& one = engine.Create<TImageSprite>();
  for (TImageSprite* s : {&many, &one}) {
    s->AnimCount = 4;
    s->AnimLooped = true;
    s->AnimSpeed = 0.005;
  }
  for (int i = 0; i < 25; ++i) many.FrameUpdate(16);
  one.FrameUpdate(400);
  // The comparison is exact on purpose. 0.08 has no exact binary form, so adding it 25 times can
  // end a hair beside 2, and since drawing truncates the position, a hair below would show pattern
  // 1 instead of 2.
  EXPECT_EQ(many.AnimPos, 2.0);
  EXPECT_EQ(one.AnimPos, 2.0);
}

// ---------------------------------------------------------------------------
// Move order, draw order, Moved, Dead

// Says in `log` when it is moved and drawn.
class LogSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  // Counts destructor runs for the tests that set `freed`; for the others it stays null and
  // nothing is counted. The counter has to outlive the engine, because the engine destroys its
  // sprites.
  ~LogSprite() override {
    if (freed) ++*freed;
  }
  // The base update runs first, so the sprite's position really advances and a test can tell from
  // it whether the update was skipped. `log` is used without a check, so a sprite must have been
  // given one, as Make does, before the engine moves or draws it.
  void FrameUpdate(int moveCount) override {
    TImageSprite::FrameUpdate(moveCount);
    log->push_back("move " + name + " " + std::to_string(moveCount));
  }
  // Replaces the image drawing altogether, so no picture is needed and the surface stays
  // untouched. An entry means that the engine chose to draw this sprite.
  void Draw(Surface16&) override { log->push_back("draw " + name); }

  std::string name;
  std::vector<std::string>* log = nullptr;
  int* freed = nullptr;
};

// Depth is fixed when a sprite is created, so it is set by the constructor.
template <int Depth>
class DepthSprite : public LogSprite {
 public:
  // The tests call Create without arguments, so the depth has to come in through the type.
  explicit DepthSprite(TDXSpriteEngine& engine) : LogSprite(engine) { Z = Depth; }
};

// `T` must have the `name` and `log` of LogSprite. The size matters: a sprite is drawn only if its
// bounds overlap the surface, and 10 by 10 at the starting position does.
template <class T>
T& Make(TDXSpriteEngine& engine, std::vector<std::string>& log, const std::string& name) {
  T& s = engine.Create<T>();
  s.name = name;
  s.log = &log;
  s.Width = 10;
  s.Height = 10;
  return s;
}

// The cast is unchecked, so this may be used only on an engine whose sprites all derive from
// LogSprite. The names come in drawing order, the lowest sprite first.
std::vector<std::string> DrawOrderNames(const TDXSpriteEngine& engine) {
  std::vector<std::string> names;
  for (const dx::TSprite* s : engine.DrawOrder())
    names.push_back(static_cast<const LogSprite*>(s)->name);
  return names;
}

TEST(SpriteEngineOrder, EqualDepthLaterCreatedIsDrawnBeneathButMovedLast) {
  TDXSpriteEngine engine;
  std::vector<std::string> log;
  // Creation order is also move order. At equal depth drawing runs the other way round, so "Cur",
  // created first, is drawn last and ends up on top.
  for (const char* n : {"Cur", "Play", "Thing", "Door", "Menu", "Bag"})
    Make<LogSprite>(engine, log, n);

  Surface16 surface(800, 600);
  engine.Move(16);
  engine.Draw(surface);
  EXPECT_EQ(
      log, (std::vector<std::string>{"move Cur 16", "move Play 16", "move Thing 16", "move Door 16",
                                     "move Menu 16", "move Bag 16", "draw Bag", "draw Menu",
                                     "draw Door", "draw Thing", "draw Play", "draw Cur"}));
}

TEST(SpriteEngineOrder, DrawOrderAscendingDepthNewBeforeEqualDepth) {
  TDXSpriteEngine engine;
  std::vector<std::string> log;
  // Depths are mixed on purpose, so that neither creation order nor its reverse gives the right
  // answer. Each new sprite goes in front of those of its own depth: "d0" before "b0", "e1" before
  // "a1", and "f-1" before them all. Moving ignores depth.
  Make<DepthSprite<1>>(engine, log, "a1");
  Make<DepthSprite<0>>(engine, log, "b0");
  Make<DepthSprite<2>>(engine, log, "c2");
  Make<DepthSprite<0>>(engine, log, "d0");
  Make<DepthSprite<1>>(engine, log, "e1");
  Make<DepthSprite<-1>>(engine, log, "f-1");
  EXPECT_EQ(DrawOrderNames(engine),
            (std::vector<std::string>{"f-1", "d0", "b0", "e1", "a1", "c2"}));

  Surface16 surface(800, 600);
  engine.Move(1);
  engine.Draw(surface);
  EXPECT_EQ(log, (std::vector<std::string>{"move a1 1", "move b0 1", "move c2 1", "move d0 1",
                                           "move e1 1", "move f-1 1", "draw f-1", "draw d0",
                                           "draw b0", "draw e1", "draw a1", "draw c2"}));
}

TEST(SpriteEngineOrder, MovedFalseSkipsUpdateVisibleFalseSkipsDraw) {
  TDXSpriteEngine engine;
  std::vector<std::string> log;
  Make<LogSprite>(engine, log, "A");
  LogSprite& b = Make<LogSprite>(engine, log, "B");
  LogSprite& c = Make<LogSprite>(engine, log, "C");
  b.Moved = false;
  // With this speed and count an update by 5 would bring the position to 5. It is still 0 at the
  // end, so the update was skipped and not merely left out of the log. `b` is drawn all the same,
  // and `c` is moved though it is not drawn.
  b.AnimSpeed = 1;
  b.AnimCount = 10;
  c.Visible = false;
  Surface16 surface(800, 600);
  engine.Move(5);
  engine.Draw(surface);
  EXPECT_EQ(log, (std::vector<std::string>{"move A 5", "move C 5", "draw B", "draw A"}));
  EXPECT_EQ(b.AnimPos, 0);
}

TEST(SpriteEngineOrder, DeadRemovesOnlyMarkedSpritesAndFreesThem) {
  TDXSpriteEngine engine;
  std::vector<std::string> log;
  int freed = 0;
  LogSprite& a = Make<LogSprite>(engine, log, "A");
  LogSprite& b = Make<LogSprite>(engine, log, "B");
  LogSprite& c = Make<LogSprite>(engine, log, "C");
  LogSprite& d = Make<LogSprite>(engine, log, "D");
  for (LogSprite* s : {&a, &b, &c, &d}) s->freed = &freed;

  engine.Dead();  // nothing marked: nothing happens
  EXPECT_EQ(engine.Count(), 4);
  EXPECT_EQ(freed, 0);

  // Dead on a sprite only marks it; Dead on the engine removes and destroys the marked ones. After
  // that second call `b` and `d` refer to freed objects and must not be used, while `a` and `c`
  // stay valid.
  b.Dead();
  d.Dead();
  EXPECT_EQ(engine.Count(), 4);  // marked, not yet removed
  engine.Dead();
  EXPECT_EQ(freed, 2);
  ASSERT_EQ(engine.Count(), 2);
  // The survivors keep their addresses and their order and close the gap, so index 1 is now `c`.
  // Both the list by index and the drawing order must have lost the removed sprites, or the next
  // pass would reach freed memory.
  EXPECT_EQ(&engine[0], &a);
  EXPECT_EQ(&engine[1], &c);
  EXPECT_EQ(DrawOrderNames(engine), (std::vector<std::string>{"C", "A"}));

  Surface16 surface(800, 600);
  engine.Move(1);
  engine.Draw(surface);
  EXPECT_EQ(log, (std::vector<std::string>{"move A 1", "move C 1", "draw C", "draw A"}));
}

TEST(SpriteEngineOrder, EngineFreesItsSpritesWithItself) {
  // `freed` and `log` live outside the inner block because the sprites' destructors still write
  // the counter when the engine goes at its end.
  int freed = 0;
  std::vector<std::string> log;
  {
    TDXSpriteEngine engine;
    Make<LogSprite>(engine, log, "A").freed = &freed;
    Make<LogSprite>(engine, log, "B").freed = &freed;
  }
  EXPECT_EQ(freed, 2);
}

// ---------------------------------------------------------------------------
// Bounds and which sprites are drawn

struct BoundsCase {
  // `want` is given as left, top, right, bottom.
  const char* name;
  double x, y;
  int w, h;
  TRect want;
};

class SpriteBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(SpriteBounds, TruncatesTowardZero) {
  const BoundsCase& c = GetParam();
  TDXSpriteEngine engine;
  TImageSprite& s = engine.Create<TImageSprite>();
  s.X = c.x;
  s.Y = c.y;
  s.Width = c.w;
  s.Height = c.h;
  EXPECT_EQ(s.BoundsRect(), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpriteBounds,
    ::testing::Values(BoundsCase{"Origin", 0, 0, 50, 40, {0, 0, 50, 40}},
                      BoundsCase{"FractionsDropped", 10.9, 20.99, 5, 6, {10, 20, 15, 26}},
                      BoundsCase{"MinusHalfIsZero", -0.5, -0.5, 10, 10, {0, 0, 10, 10}},
                      BoundsCase{"MinusOneAndHalfIsMinusOne", -1.5, -1.5, 10, 10, {-1, -1, 9, 9}},
                      BoundsCase{"ZeroSize", 5, 5, 0, 0, {5, 5, 5, 5}}),
    CaseName());

struct OverlapCase {
  const char* name;
  double x, y;
  bool drawn;
};

class SpriteOverlapIsOpen : public ::testing::TestWithParam<OverlapCase> {};

// A 10 by 10 sprite against the 800 by 600 surface: touching an edge from
// outside is not overlapping.
TEST_P(SpriteOverlapIsOpen, DrawnOnlyWhenBoundsOverlapSurface) {
  const OverlapCase& c = GetParam();
  TDXSpriteEngine engine;
  std::vector<std::string> log;
  LogSprite& s = Make<LogSprite>(engine, log, "S");
  s.X = c.x;
  s.Y = c.y;
  Surface16 surface(800, 600);
  // Drawn without a Move before it, so the log holds the draw entry or nothing.
  engine.Draw(surface);
  EXPECT_EQ(!log.empty(), c.drawn);
}

// The overlap is judged on the truncated bounds. At -9.5 the left edge becomes -9 and the right
// edge 1, so one column is on the surface; at -10.5 they become -10 and 0, which only touches.
INSTANTIATE_TEST_SUITE_P(EdgePoints, SpriteOverlapIsOpen,
                         ::testing::Values(OverlapCase{"Inside", 100, 100, true},
                                           OverlapCase{"RightEdgeInside", 790, 0, true},
                                           OverlapCase{"StickingOutRight", 795, 0, true},
                                           OverlapCase{"TouchingRight", 800, 0, false},
                                           OverlapCase{"LeftEdgeInside", 0, 0, true},
                                           OverlapCase{"StickingOutLeft", -9, 0, true},
                                           OverlapCase{"StickingOutLeftFraction", -9.5, 0, true},
                                           OverlapCase{"TouchingLeft", -10, 0, false},
                                           OverlapCase{"TouchingLeftFraction", -10.5, 0, false},
                                           OverlapCase{"StickingOutBottom", 0, 595, true},
                                           OverlapCase{"TouchingBottom", 0, 600, false},
                                           OverlapCase{"StickingOutTop", 0, -9, true},
                                           OverlapCase{"TouchingTop", 0, -10, false},
                                           OverlapCase{"TouchingCornerOutside", 800, 600, false},
                                           OverlapCase{"StickingOutCorner", 799, 599, true},
                                           OverlapCase{"FarAway", -5000, 9000, false}),
                         CaseName());

struct RectCase {
  const char* name;
  TRect a, b;
  bool overlap;
};

class OverlapRectIsOpen : public ::testing::TestWithParam<RectCase> {};

TEST_P(OverlapRectIsOpen, TouchingEdgesDoNotOverlap) {
  const RectCase& c = GetParam();
  // Asked both ways round, since the answer must not depend on which rectangle comes first.
  EXPECT_EQ(dx::OverlapRect(c.a, c.b), c.overlap);
  EXPECT_EQ(dx::OverlapRect(c.b, c.a), c.overlap);
}

// Right and bottom edges are exclusive. A rectangle from 9 to 20 shares column 9 with one from 0
// to 10, while one from 10 to 20 shares no column with it.
INSTANTIATE_TEST_SUITE_P(
    EdgePoints, OverlapRectIsOpen,
    ::testing::Values(RectCase{"Same", {0, 0, 10, 10}, {0, 0, 10, 10}, true},
                      RectCase{"Inside", {2, 2, 3, 3}, {0, 0, 10, 10}, true},
                      RectCase{"OnePixelRight", {9, 0, 20, 10}, {0, 0, 10, 10}, true},
                      RectCase{"TouchRight", {10, 0, 20, 10}, {0, 0, 10, 10}, false},
                      RectCase{"TouchLeft", {-10, 0, 0, 10}, {0, 0, 10, 10}, false},
                      RectCase{"TouchTop", {0, -10, 10, 0}, {0, 0, 10, 10}, false},
                      RectCase{"TouchBottom", {0, 10, 10, 20}, {0, 0, 10, 10}, false},
                      RectCase{"OnePixelBottom", {0, 9, 10, 20}, {0, 0, 10, 10}, true},
                      RectCase{"TouchCorner", {10, 10, 20, 20}, {0, 0, 10, 10}, false},
                      RectCase{"Apart", {30, 30, 40, 40}, {0, 0, 10, 10}, false}),
    CaseName());

// ---------------------------------------------------------------------------
// What an image sprite draws

// Every pixel its own colour, distinct after conversion.
TPicture Gradient(int w, int h) {
  TPicture p{w, h, {}};
  // RGB565 keeps five bits of red and six of green, so steps of 8 and 4 are just enough to change
  // the converted colour at each column and row. This holds up to 32 columns and 64 rows; beyond
  // that the bytes wrap round and colours repeat.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.Pixels.push_back(dx::RGB(uint8_t(8 * (x + 1)), uint8_t(4 * (y + 1)), 8));
  return p;
}

// The expected colour goes through the same conversion function as the program offers, so these
// tests check where pixels land, not how colours are converted.
uint16_t Px(const TPicture& p, int x, int y) { return dx::ToRGB565(p.At(x, y)); }

// Cannot be mistaken for a picture pixel: its low five bits, the blue part, are 20, while the
// gradient's blue of 8 converts to 1.
constexpr uint16_t kMarker = 0x1234;

// One picture, one sprite and one surface, ready to draw. The sprite points at the `item` inside
// the same object, so a Drawn must not be copied or moved. `item` is declared before `engine` and
// is therefore destroyed after the sprite that points at it.
struct Drawn {
  TPictureCollectionItem item;
  TDXSpriteEngine engine;
  TImageSprite* sprite = nullptr;
  Surface16 surface;

  Drawn(const TPicture& picture, int surfaceW, int surfaceH) : surface(surfaceW, surfaceH) {
    item.Picture = picture;
    // With transparency off, each picture pixel inside the surface is written, so a marker left
    // there means a pixel that was not copied.
    item.Transparent = false;
    // Must follow the settings above it, and must be called again when a test changes the pattern
    // size. Without display copies the sprite draws nothing.
    item.MakeDisplayCopies();
    sprite = &engine.Create<TImageSprite>();
    sprite->Image = &item;
    sprite->Width = item.Width();
    sprite->Height = item.Height();
    surface.Fill(kMarker);
  }
  void Draw() { engine.Draw(surface); }
};

// The surface's pixels, kMarker where nothing was drawn.
std::vector<uint16_t> Pixels(const Surface16& s) {
  // Relies on the rows lying one after another with no padding between them.
  return {s.Data(), s.Data() + s.Width() * s.Height()};
}

struct ClipCase {
  const char* name;
  double x, y;
  // Where picture pixel (px, py) is expected on the 6 by 4 surface: picture
  // pixel = surface pixel - offset.
  int offX, offY;
};

class SpriteClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SpriteClipping, CopiesOnlyTheVisiblePart) {
  const ClipCase& c = GetParam();
  const TPicture pic = Gradient(4, 3);
  Drawn d(pic, 6, 4);
  d.sprite->X = c.x;
  d.sprite->Y = c.y;
  d.Draw();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const int px = x - c.offX, py = y - c.offY;
      // The whole surface is compared, so a pixel written outside the picture fails just like one
      // that is missing.
      const bool inside = px >= 0 && px < 4 && py >= 0 && py < 3;
      EXPECT_EQ(d.surface.At(x, y), inside ? Px(pic, px, py) : kMarker) << "at " << x << "," << y;
    }
}

// With X at -2 the surface's column 0 shows picture column 2, column 1 shows column 3, and the
// rest keeps the marker. With X at 4 only picture columns 0 and 1 fit. The fractional row expects
// an offset of -1 from -1.5, the same truncation as in the bounds.
INSTANTIATE_TEST_SUITE_P(
    FourEdges, SpriteClipping,
    ::testing::Values(ClipCase{"Inside", 1, 1, 1, 1}, ClipCase{"Left", -2, 0, -2, 0},
                      ClipCase{"LeftFractionTruncatesTowardZero", -1.5, 0, -1, 0},
                      ClipCase{"Top", 0, -2, 0, -2}, ClipCase{"Right", 4, 0, 4, 0},
                      ClipCase{"Bottom", 0, 2, 0, 2}, ClipCase{"TopLeftCorner", -3, -2, -3, -2},
                      ClipCase{"BottomRightCorner", 5, 3, 5, 3}),
    CaseName());

TEST(SpriteScaledCopy, TwoByTwoIntoFourByFourDoublesEachPixel) {
  const TPicture pic = Gradient(2, 2);
  Drawn d(pic, 4, 4);
  // A size other than the picture's makes the sprite scale. Going from 2 to 4, destination columns
  // 0 to 3 read source columns 0, 0, 1, 1.
  d.sprite->Width = 4;
  d.sprite->Height = 4;
  d.Draw();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(d.surface.At(x, y), Px(pic, x / 2, y / 2)) << x << "," << y;
}

TEST(SpriteScaledCopy, FourByFourIntoTwoByTwoTakesEveryOtherPixel) {
  const TPicture pic = Gradient(4, 4);
  // The surface is one pixel larger each way than the shrunk sprite, so its last row and column
  // show whether the copy stays within the new size.
  Drawn d(pic, 3, 3);
  d.sprite->Width = 2;
  d.sprite->Height = 2;
  d.Draw();
  const std::vector<uint16_t> want{Px(pic, 0, 0), Px(pic, 2, 0), kMarker,  //
                                   Px(pic, 0, 2), Px(pic, 2, 2), kMarker,  //
                                   kMarker,       kMarker,       kMarker};
  EXPECT_EQ(Pixels(d.surface), want);
}

TEST(SpriteScaledCopy, ClippedScaledCopyKeepsSourcePositions) {
  // 2x2 into 4x4 at (-1, -1): surface (0..2, 0..2) shows scaled (1..3, 1..3).
  const TPicture pic = Gradient(2, 2);
  Drawn d(pic, 3, 3);
  // Surface columns 0, 1, 2 are scaled columns 1, 2, 3 and so read source columns 0, 1, 1.
  // Stretching the picture over just the visible three columns would read 0, 0, 1, and the picture
  // would shift as it slid off the edge.
  d.sprite->X = -1;
  d.sprite->Y = -1;
  d.sprite->Width = 4;
  d.sprite->Height = 4;
  d.Draw();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(d.surface.At(x, y), Px(pic, (x + 1) / 2, (y + 1) / 2)) << x << "," << y;
}

TEST(SpritePattern, FullSizeSurfaceSpriteCoversItExactly) {
  const TPicture pic = Gradient(20, 15);
  Drawn d(pic, 20, 15);
  d.Draw();
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(d.surface.At(x, y), Px(pic, x, y)) << x << "," << y;
}

// The pattern drawn is `start` plus `pos` truncated.
struct PatternCase {
  const char* name;
  double pos;
  int start;
  int drawnPattern;  // -1: nothing drawn
};

class SpritePatternIndex : public ::testing::TestWithParam<PatternCase> {};

// A picture of three 2x2 patterns side by side.
TEST_P(SpritePatternIndex, DrawsFirstPatternPlusTruncatedPosition) {
  const PatternCase& c = GetParam();
  const TPicture pic = Gradient(6, 2);
  Drawn d(pic, 2, 2);
  // The constructor made its display copies for the whole picture as one pattern. They are made
  // anew after the pattern size is set, and the sprite's size is set to that of one pattern.
  d.item.PatternWidth = 2;
  d.item.PatternHeight = 2;
  d.item.MakeDisplayCopies();
  ASSERT_EQ(d.item.PatternCount(), 3);
  d.sprite->Width = 2;
  d.sprite->Height = 2;
  d.sprite->AnimPos = c.pos;
  d.sprite->AnimStart = c.start;
  d.Draw();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(d.surface.At(x, y),
                c.drawnPattern < 0 ? kMarker : Px(pic, 2 * c.drawnPattern + x, y));
}

// Valid patterns are 0 to 2. StartAdds: 1 + 0 from position 0.5 is 1. StartPastLast: 2 + 1 is 3,
// one too many. An index out of range draws nothing; it is neither wrapped nor held at the last
// pattern.
INSTANTIATE_TEST_SUITE_P(
    Table, SpritePatternIndex,
    ::testing::Values(PatternCase{"First", 0, 0, 0}, PatternCase{"Fraction", 1.99, 0, 1},
                      PatternCase{"Last", 2.5, 0, 2}, PatternCase{"PastLast", 3, 0, -1},
                      PatternCase{"FarPastLast", 40, 0, -1}, PatternCase{"BelowFirst", -1.5, 0, -1},
                      PatternCase{"StartAdds", 0.5, 1, 1}, PatternCase{"StartPastLast", 1, 2, -1},
                      PatternCase{"NegativeStart", 0, -1, -1}),
    CaseName());

TEST(SpritePattern, AfterChangeToFewerPatternsNotDrawnUntilNextUpdate) {
  // Position 2.5 of a three-pattern animation, then a single-pattern picture.
  const TPicture strip = Gradient(6, 2), single = Gradient(2, 2);
  // Declared before the engine, so that both pictures outlive the sprite that points at them.
  TPictureCollectionItem animation, still;
  animation.Picture = strip;
  animation.PatternWidth = animation.PatternHeight = 2;
  animation.Transparent = false;
  still.Picture = single;
  still.Transparent = false;
  animation.MakeDisplayCopies();
  still.MakeDisplayCopies();

  TDXSpriteEngine engine;
  TImageSprite& s = engine.Create<TImageSprite>();
  s.Image = &animation;
  s.Width = s.Height = 2;
  s.AnimCount = 3;
  s.AnimPos = 2.5;

  // Position 2.5 now asks for pattern 2 of a picture that has only pattern 0, so the sprite has to
  // be left out of this frame.
  s.Image = &still;  // the kind's rule changed the picture in this frame
  Surface16 surface(2, 2);
  surface.Fill(kMarker);
  engine.Draw(surface);
  EXPECT_EQ(Pixels(surface), std::vector<uint16_t>(4, kMarker));

  // The count must follow the picture before the update: with a count of 1 the update brings 2.5
  // back to 0, which the single pattern can serve, and the sprite appears again.
  s.AnimCount = still.PatternCount();
  engine.Move(16);
  EXPECT_EQ(s.AnimPos, 0);
  engine.Draw(surface);
  EXPECT_EQ(surface.At(1, 1), Px(single, 1, 1));
}

TEST(SpritePattern, NoPictureOrPictureWithoutDisplayCopyDrawsNothing) {
  TDXSpriteEngine engine;
  TImageSprite& s = engine.Create<TImageSprite>();
  s.Width = s.Height = 2;
  Surface16 surface(2, 2);
  surface.Fill(kMarker);
  engine.Draw(surface);  // Image is null

  TPictureCollectionItem notRestored;
  notRestored.Picture = Gradient(2, 2);
  // The picture is set, but its display copies were never made. The surface is not refilled
  // between the two draws, so the one comparison below covers both.
  s.Image = &notRestored;
  engine.Draw(surface);
  EXPECT_EQ(Pixels(surface), std::vector<uint16_t>(4, kMarker));
}

}  // namespace
