#include "scene/Actions.h"

#include "scene/HotSpots.h"

namespace scene {

void DXDraw1MouseMove(SceneState& s, int x, int y) {
  s.MouseX = x;
  s.MouseY = y;
}

namespace {

void EnterSoundStage(SceneState& s, SceneDevices& d, int32_t stage, int32_t mode) {
  s.Stage = stage;
  d.Timer1.SetEnabled(true);
  s.SoundMode = mode;
  ApplySoundMode(s, d.Waves);
}

void EnterSilentStage(SceneState& s, SceneDevices& d, int32_t stage) {
  s.Stage = stage;
  d.Timer1.SetEnabled(false);
  s.SoundMode = kSilence;
  ApplySoundMode(s, d.Waves);
}

}  // namespace

// The steps run one after another, each seeing what the ones before it did.
// HotSpot is only rewritten by the next frame, so one press acts on at most one
// code; a second press before that frame acts on the same code again.
void DXDraw1MouseDown(SceneState& s, SceneDevices& d, dx::TShiftState shift) {
  const bool left = (shift & dx::ssLeft) != 0;

  if (left && s.HotSpot == kHotClose) {
    if (s.ScreenNo != kTitleScreen) {
      ResetScene(s, d.Waves, d.Timer1);
    } else if (d.CloseMainWindow) {
      d.CloseMainWindow();
    }
  }
  if (left && s.HotSpot == kHotNextScreen) ++s.ScreenNo;
  // Leaving the closing screen lands here, whatever the buttons.
  if (s.ScreenNo == kLeavingClosingScreen) ResetScene(s, d.Waves, d.Timer1);
  if (left && s.HotSpot == kHotNextStage) {
    if (s.ScreenNo == kMainScene && s.Stage == kStageStart) {
      s.Ticks = kTicksDoorOpens;
      d.Timer1.SetEnabled(true);
    }
    ++s.Stage;
    // Only here and in ResetScene does the count start afresh, so the ticks
    // of all visits to the sound stages add up toward the threshold.
    if (s.Stage == kStageHub) s.Ticks = 0;
  }
  if (left && s.HotSpot == kHotToHub) EnterSilentStage(s, d, kStageHub);
  if (left && s.HotSpot == kHotToSoundO) EnterSoundStage(s, d, kStageSoundO, kLoopO);
  if (left && s.HotSpot == kHotToSoundV) EnterSoundStage(s, d, kStageSoundV, kLoopV);
  if (left && s.HotSpot == kHotToSoundA) EnterSoundStage(s, d, kStageSoundA, kLoopA);
  if (left && s.HotSpot == kHotToBeforeSoundA) EnterSilentStage(s, d, kStageBeforeSoundA);
  if (left && s.HotSpot == kHotToEnd) s.Stage = kStageEnd;
}

bool ThresholdKey(SceneState& s, int key) {
  if (key == dx::VK_F1) {
    if (s.Threshold < kThresholdMax) s.Threshold += kThresholdStep;
    return true;
  }
  if (key == dx::VK_F2) {
    if (s.Threshold > kThresholdMin) s.Threshold -= kThresholdStep;
    return true;
  }
  return false;
}

// The stop of stage 1 asks for stage 1: leaving it before the second tick
// keeps the timer counting in the next stage, on to the threshold. Lowering
// the threshold to or below Ticks lets the count pass it without a match.
void Timer1Timer(SceneState& s, SceneDevices& d) {
  ++s.Ticks;
  if (s.ScreenNo == kMainScene && s.Stage == kStageDoorOpens && s.Ticks == kTicksPopUp)
    d.Timer1.SetEnabled(false);
  if (s.Ticks == s.Threshold) {
    s.Stage = kStageRunOut;
    s.SoundMode = kSilence;
    ApplySoundMode(s, d.Waves);
    s.Ticks = kTicksRunOut;
  }
  if (s.Stage == kStageRunOut && s.Ticks == kTicksToRunOutDoor) s.Stage = kStageRunOutDoor;
  if (s.Stage == kStageRunOutDoor && s.Ticks == kTicksToEnd) {
    d.Timer1.SetEnabled(false);
    s.Stage = kStageEnd;
  }
}

}  // namespace scene
