#include "scene/HotSpots.h"

#include <limits>

namespace scene {

namespace {

constexpr int32_t kAny = -1;
constexpr double kNoBound = std::numeric_limits<double>::infinity();

// When a row counts: on a screen (or any), and there on one of two stages (or
// any).
struct When {
  int32_t screen = kAny;
  int32_t stage = kAny;
  int32_t orStage = kAny;

  constexpr bool Holds(const SceneState& s) const {
    if (screen != kAny && s.ScreenNo != screen) return false;
    return stage == kAny || s.Stage == stage || s.Stage == orStage;
  }
};

constexpr When kAlways{};
constexpr When OnScreen(int32_t screen) { return {screen, kAny, kAny}; }
constexpr When OnStage(int32_t stage) { return {kMainScene, stage, stage}; }
constexpr When OnStages(int32_t stage, int32_t orStage) { return {kMainScene, stage, orStage}; }

// Open rectangle: a point on a bound is outside.
struct HotSpotRow {
  When when;
  double left, right, top, bottom;
  int32_t code;

  constexpr bool Contains(double x, double y) const {
    return x > left && x < right && y > top && y < bottom;
  }
};

// In the order the lookup tries them. Rows that can count at the same time do
// not overlap, so the order decides nothing today; the first match still wins.
constexpr HotSpotRow kHotSpots[] = {
    {kAlways, 750, kNoBound, -kNoBound, 30, kHotClose},
    {OnScreen(kTitleScreen), 300, 550, 465, 530, kHotNextScreen},
    {OnStages(kStageStart, kStageEnd), 320, 350, 200, 230, kHotNextScreen},
    {OnStage(kStageStart), 590, 640, 530, 580, kHotNextStage},
    {OnStage(kStageDoorOpens), 590, 650, 375, 405, kHotNextStage},
    {OnStage(kStageDoorOpens), 590, 650, 415, 445, kHotToStage9},
    {OnStage(kStageHub), 450, 500, 380, 430, kHotNextStage},
    {OnStage(kStageHub), 380, 410, 190, 210, kHotToStage4},
    {OnStage(kStageHub), 380, 410, 315, 335, kHotToStage5},
    {OnStage(kStageSoundO), 370, 400, 390, 410, kHotToStage2},
    {OnStage(kStageSoundV), 395, 430, 210, 250, kHotToStage4},
    {OnStage(kStageSoundV), 365, 400, 390, 430, kHotToStage2},
    {OnStage(kStageBeforeSoundA), 420, 465, 375, 405, kHotToStage2},
    {OnStage(kStageBeforeSoundA), 365, 410, 345, 375, kHotToStage6},
    {OnStage(kStageSoundA), 365, 420, 375, 415, kHotToStage3},
    {OnScreen(kClosingScreen), 320, 400, 90, 340, kHotNextScreen},
};

}  // namespace

int32_t FindHotSpot(const SceneState& s, double x, double y) {
  for (const HotSpotRow& row : kHotSpots)
    if (row.when.Holds(s) && row.Contains(x, y)) return row.code;
  return kNoHotSpot;
}

}  // namespace scene
