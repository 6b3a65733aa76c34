// The sound device on SDL audio: 44.1 kHz, stereo, 16 bits, a small device
// buffer so that a sound starts within a frame of the click, and our own
// mixer (platform/Mixer.h) called from SDL's audio callback.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Sound.h"

namespace dx {

class SdlSoundDevice : public ISoundDevice {
 public:
  // Opens the default output; null when there is no device or it cannot be
  // opened (the program then runs silently, and its entry says so in one
  // line on standard error). Initialises SDL's audio subsystem on its own,
  // apart from video.
  static std::unique_ptr<SdlSoundDevice> Open();
  ~SdlSoundDevice() override;

  int CreateBuffer(const TWave& wave) override;
  void Stop(int buffer) override;
  void PlayLooped(int buffer) override;
  void PlayOnce(int buffer) override;

  // Sounds are heard only while the main window has the focus; voices go on
  // playing silently meanwhile.
  void SetFocused(bool focused) override;

  // Whether SDL's audio thread calls the mixer: from the start of a sound
  // until the last voice has ended or faded out; the device is paused
  // meanwhile and SDL writes silence without it.
  bool Mixing() const;
  // How many device buffers the mixer has filled since the device opened.
  uint64_t MixCount() const;

  struct Impl;

 private:
  explicit SdlSoundDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dx
