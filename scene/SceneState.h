// The integers that describe the scene, and the two procedures that act on
// them. One SceneState lives in the main window for the whole run; every
// handler reaches it by reference.
#pragma once

#include <cstdint>

#include "platform/Sound.h"
#include "platform/Timers.h"
#include "scene/SceneTables.h"

namespace scene {

struct SceneState {
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t HotSpot = 0;  // code under the cursor at the last frame, 0 for none
  int32_t ScreenNo = kTitleScreen;
  int32_t Stage = 0;  // 0 to 9
  int32_t Ticks = 0;  // stage-timer ticks; negative values count down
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
