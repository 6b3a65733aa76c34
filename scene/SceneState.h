// The integers that describe the scene, and the two procedures that act on
// them. One SceneState lives in the main window for the whole run; every
// handler reaches it by reference.
#pragma once

#include <cstdint>

#include "platform/Sound.h"
#include "platform/Timers.h"

namespace scene {

// Screens.
enum : int32_t { kTitleScreen = 0, kMainScene = 1, kClosingScreen = 2, kLeavingClosingScreen = 3 };

// Looping sounds, by wave item: 1 "v", 2 "o", 3 "a".
enum : int32_t { kSilence = 0, kSoundV = 1, kSoundO = 2, kSoundA = 3 };

// Wave items.
enum : int { kWaveO = 0, kWaveV = 1, kWaveA = 2 };

// Stages of the main scene, 0 to 9. The hot-spot codes and the picture tables
// are written against these numbers.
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

// Marks of Ticks. Entering stage 1 sets kTicksDoorOpens, and the second tick
// after it reaches kTicksPopUp. Reaching the threshold sets kTicksRunOut, and
// every second tick after that makes the next timed step.
constexpr int32_t kTicksDoorOpens = -3;
constexpr int32_t kTicksPopUp = -1;
constexpr int32_t kTicksRunOut = -5;
constexpr int32_t kTicksToRunOutDoor = -3;
constexpr int32_t kTicksToEnd = -1;

constexpr int32_t kStartThreshold = 20;
constexpr int32_t kThresholdStep = 10;
constexpr int32_t kThresholdMin = 10;
constexpr int32_t kThresholdMax = 200;

struct SceneState {
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t HotSpot = 0;  // code under the cursor at the last frame, 0 for none
  int32_t ScreenNo = kTitleScreen;
  int32_t Stage = 0;    // 0 to 9
  int32_t Ticks = 0;    // stage-timer ticks; negative values count down
  int32_t Threshold = 0;
  int32_t SoundMode = kSilence;
};

// Back to the title screen: screen, stage, ticks and sound mode to 0, the
// sounds stopped, the stage timer off. Threshold, HotSpot and the mouse
// position are kept.
void ResetScene(SceneState& s, dx::TDXWaveList& waves, dx::TTimer& timer1);

// Turns the looping sounds on and off for the current SoundMode.
void ApplySoundMode(const SceneState& s, dx::TDXWaveList& waves);

}  // namespace scene
