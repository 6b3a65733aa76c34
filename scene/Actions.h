// The scene's state machine: clicks on hot spots and stage-timer ticks.
#pragma once

#include <functional>

#include "platform/Input.h"
#include "platform/Sound.h"
#include "platform/Timers.h"
#include "scene/SceneState.h"

namespace scene {

// What the handlers act on besides the scene state.
struct SceneDevices {
  dx::TDXWaveList& Waves;
  dx::TTimer& Timer1;
  // Closes the main window, which ends the program.
  std::function<void()> CloseMainWindow;
};

// Mouse-move over the drawing surface: records the position, nothing else.
void DXDraw1MouseMove(SceneState& s, int x, int y);

// Mouse-button-down over the drawing surface. Only the left-button flag of
// shift is looked at; the place of the click is the HotSpot of the last frame.
void DXDraw1MouseDown(SceneState& s, SceneDevices& d, dx::TShiftState shift);

// A tick of the stage timer.
void Timer1Timer(SceneState& s, SceneDevices& d);

// The threshold keys of FormKeyDown: F1 raises the threshold by a step, up to
// its maximum, F2 lowers it, down to its minimum. True for these two keys
// (whether or not the value changed), false for any other.
bool ThresholdKey(SceneState& s, int key);

}  // namespace scene
