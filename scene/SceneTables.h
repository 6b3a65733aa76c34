// The scene's fixed numbers and its hot-spot table, in the order the scene
// describes them. Nothing here depends on the platform: the program, the
// tests' fixtures, the benchmarks and the picture generator all read them
// from this one place.
#pragma once

#include <cstdint>
#include <limits>

namespace scene {

// Screens, the values of ScreenNo.
enum : int32_t {
  kTitleScreen = 0,
  kMainScene = 1,
  kClosingScreen = 2,
  // Only for an instant inside the click handler: turned into the title at once.
  kLeavingClosingScreen = 3,
};

// Stages of the main scene, 0 to 9, the values of Stage. The hot-spot codes
// are named after the stage a click on them leads to.
enum : int32_t {
  kStageStart = 0,         // the main scene as the title leaves it
  kStageDoorOpens = 1,     // the door opens; the pop-up comes at the second tick
  kStageHub = 2,           // the sound stages and stage 3 lead back here
  kStageBeforeSoundA = 3,  // the way to stage 6
  kStageSoundO = 4,        // "o" loops; the ticks count toward the threshold
  kStageSoundV = 5,        // "v" loops; likewise
  kStageSoundA = 6,        // "a" loops; likewise
  kStageRunOut = 7,        // forced by the threshold, with its pop-up
  kStageRunOutDoor = 8,    // the run-out goes on, with a door animation
  kStageEnd = 9,           // on to the closing screen from here
  kStageCount = 10,
};

// Hot-spot codes, the values of HotSpot, as the click handler reads them:
// the first three by what they do, the others by the stage they lead to.
enum : int32_t {
  kNoHotSpot = 0,
  kHotClose = 1,           // close on the title screen, else back to the title
  kHotNextScreen = 2,      // on to the next screen
  kHotNextStage = 3,       // on to the next stage
  kHotToHub = 4,           // kStageHub
  kHotToSoundO = 5,        // kStageSoundO
  kHotToSoundV = 6,        // kStageSoundV
  kHotToSoundA = 7,        // kStageSoundA
  kHotToBeforeSoundA = 8,  // kStageBeforeSoundA
  kHotToEnd = 9,           // kStageEnd
};

// The wave items by index, and their names. The sound modes below number
// the same three sounds in another order (1 "v", 2 "o", 3 "a"); both orders
// are fixed, so each is named for the sound it stands for.
enum WaveItem : int { kWaveO = 0, kWaveV = 1, kWaveA = 2, kWaveCount = 3 };
inline constexpr const char* kWaveNames[kWaveCount] = {"o", "v", "a"};

// The values of SoundMode: which wave item loops.
enum : int32_t { kSilence = 0, kLoopV = 1, kLoopO = 2, kLoopA = 3 };

// Marks of Ticks. Entering stage 1 sets kTicksDoorOpens, and the second tick
// after it reaches kTicksPopUp. Reaching the threshold sets kTicksRunOut, and
// every second tick after that makes the next timed step.
inline constexpr int32_t kTicksDoorOpens = -3;
inline constexpr int32_t kTicksPopUp = -1;
inline constexpr int32_t kTicksRunOut = -5;
inline constexpr int32_t kTicksToRunOutDoor = -3;
inline constexpr int32_t kTicksToEnd = -1;

// The threshold: its value at start-up and the steps of F1 and F2.
inline constexpr int32_t kStartThreshold = 20;
inline constexpr int32_t kThresholdStep = 10;
inline constexpr int32_t kThresholdMin = 10;
inline constexpr int32_t kThresholdMax = 200;

// When a hot-spot row counts: on a screen (or any), and there on one of two
// stages (or any).
struct When {
  static constexpr int32_t kAny = -1;
  int32_t Screen = kAny;
  int32_t Stage = kAny;
  int32_t OrStage = kAny;

  constexpr bool Holds(int32_t screen, int32_t stage) const {
    if (Screen != kAny && screen != Screen) return false;
    return Stage == kAny || stage == Stage || stage == OrStage;
  }
};

inline constexpr When kAlways{};
constexpr When OnScreen(int32_t screen) { return {screen, When::kAny, When::kAny}; }
constexpr When OnStage(int32_t stage) { return {kMainScene, stage, stage}; }
constexpr When OnStages(int32_t stage, int32_t orStage) { return {kMainScene, stage, orStage}; }

// An open rectangle: a point on a bound is outside.
struct HotSpotRow {
  When Counts;
  double Left, Right, Top, Bottom;
  int32_t Code;

  constexpr bool Contains(double x, double y) const {
    return x > Left && x < Right && y > Top && y < Bottom;
  }
};

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

// Rows 1 to 16, in the order the cursor's lookup tries them. Rows that can
// count at the same time do not overlap, so the order decides nothing today;
// the first match still wins. Row 1 has no right and no top bound.
inline constexpr HotSpotRow kHotSpots[] = {
    {kAlways, 750, kNoBound, -kNoBound, 30, kHotClose},
    {OnScreen(kTitleScreen), 300, 550, 465, 530, kHotNextScreen},
    {OnStages(kStageStart, kStageEnd), 320, 350, 200, 230, kHotNextScreen},
    {OnStage(kStageStart), 590, 640, 530, 580, kHotNextStage},
    {OnStage(kStageDoorOpens), 590, 650, 375, 405, kHotNextStage},
    {OnStage(kStageDoorOpens), 590, 650, 415, 445, kHotToEnd},
    {OnStage(kStageHub), 450, 500, 380, 430, kHotNextStage},
    {OnStage(kStageHub), 380, 410, 190, 210, kHotToSoundO},
    {OnStage(kStageHub), 380, 410, 315, 335, kHotToSoundV},
    {OnStage(kStageSoundO), 370, 400, 390, 410, kHotToHub},
    {OnStage(kStageSoundV), 395, 430, 210, 250, kHotToSoundO},
    {OnStage(kStageSoundV), 365, 400, 390, 430, kHotToHub},
    {OnStage(kStageBeforeSoundA), 420, 465, 375, 405, kHotToHub},
    {OnStage(kStageBeforeSoundA), 365, 410, 345, 375, kHotToSoundA},
    {OnStage(kStageSoundA), 365, 420, 375, 415, kHotToBeforeSoundA},
    {OnScreen(kClosingScreen), 320, 400, 90, 340, kHotNextScreen},
};
inline constexpr int kHotSpotRows = int(sizeof kHotSpots / sizeof kHotSpots[0]);

}  // namespace scene
