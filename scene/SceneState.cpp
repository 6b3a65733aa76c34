#include "scene/SceneState.h"

namespace scene {

void ResetScene(SceneState& s, dx::TDXWaveList& waves, dx::TTimer& timer1) {
  s.ScreenNo = kTitleScreen;
  s.Stage = kStageStart;
  s.Ticks = 0;
  s.SoundMode = kSilence;
  ApplySoundMode(s, waves);
  timer1.SetEnabled(false);
}

// Modes 1 and 3 are only entered from silence, and mode 2 from silence or from
// mode 1, so clearing "v" in mode 2 is enough to keep one sound looping at most.
void ApplySoundMode(const SceneState& s, dx::TDXWaveList& waves) {
  switch (s.SoundMode) {
    case kSilence:
      waves[kWaveO].SetLooped(false);
      waves[kWaveV].SetLooped(false);
      waves[kWaveA].SetLooped(false);
      break;
    case kLoopV:
      waves[kWaveV].SetLooped(true);
      waves[kWaveV].Play();
      break;
    case kLoopO:
      waves[kWaveO].SetLooped(true);
      waves[kWaveV].SetLooped(false);
      waves[kWaveO].Play();
      break;
    case kLoopA:
      waves[kWaveA].SetLooped(true);
      waves[kWaveA].Play();
      break;
    default:
      break;
  }
}

}  // namespace scene
