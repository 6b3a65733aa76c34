// The mixer under the sound device: stored sounds of 16-bit stereo PCM at
// 44.1 kHz, voices that play them looped or once, short fades at every start
// and stop, one looping voice an item, and the sum saturated to 16 bits. No
// system library: the SDL device calls it from its audio callback, and tests
// call it directly.
//
// Not thread-safe by itself: a device whose callback runs on another thread
// holds its own lock around every call but AddSound (sounds are added on the
// main thread before the first start, and a voice keeps its own copy of
// where the samples are).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Wave.h"

namespace dx {

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr size_t kBytesPerFrame = 4;
  // Starts, stops, restarts and focus changes ramp over about 5 ms, long
  // enough to take the click out of a cut and short enough not to be heard
  // as a fade.
  static constexpr int kRampFrames = 220;
  // The scene loops one sound at a time; the rest is room for restarts that
  // are still fading out and for one-shots.
  static constexpr size_t kVoices = 8;

  // A sound to play; the wave's bytes outlive the mixer. Returns its number.
  int AddSound(const TWave& wave);

  // Fades out every voice of the sound.
  void Stop(int sound);
  // Fades out the sound's voices and fades it in again from its first sample,
  // endlessly: however often it is started, it is heard as one voice.
  // True when the mixer was silent before (the device resumes calling Mix).
  bool PlayLooped(int sound);
  // Plays the sound once from its first sample, in a voice of its own,
  // faded in. True when the mixer was silent before.
  bool PlayOnce(int sound);
  // Out of focus every voice goes on silently; the output ramps down, and
  // back up when the focus returns.
  void SetFocused(bool focused) { focused_ = focused; }

  // Writes `frames` stereo frames, left and right interleaved. False when no
  // voice is left after them: the mixer is silent until the next start, and
  // a device need not call it meanwhile.
  bool Mix(int16_t* out, size_t frames);

  // No voice plays.
  bool Silent() const;

 private:
  struct Sound {
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;
  };
  struct Voice {
    int sound = -1;  // -1: the slot is free
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;
    uint32_t position = 0;
    bool looped = false;
    int gain = kRampFrames;  // 0 .. kRampFrames
    int ramp = 0;            // +1 fading in, -1 fading out, 0 steady
  };

  const Sound* Find(int sound) const;
  Voice& Slot();
  bool Start(int sound, const Sound& s, bool looped);

  std::vector<Sound> sounds_;
  std::array<Voice, kVoices> voices_{};
  bool focused_ = true;
  int focusGain_ = kRampFrames;
  bool running_ = false;  // a voice has played since the last silence
};

}  // namespace dx
