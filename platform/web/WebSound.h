// The sound device in the browser: the platform's mixer runs in the page's
// audio worklet (MixerWorklet.cpp, page/mixer-worklet.js) at 44.1 kHz
// stereo; this side hands it the stored sounds once and then posts it each
// call, in order. Where the page has no audio output, Open gives none, and
// the scene runs silently, as it does natively without a device.
#pragma once

#include <memory>

#include "platform/Ports.h"

namespace dx {

class WebSoundDevice : public ISoundDevice {
 public:
  // Null when the page could not make its audio worklet.
  static std::unique_ptr<WebSoundDevice> Open();

  int CreateBuffer(const TWave& wave) override;
  void Stop(int buffer) override;
  void PlayLooped(int buffer) override;
  void PlayOnce(int buffer) override;
  void SetFocused(bool focused) override;

 private:
  WebSoundDevice() = default;
  int buffers_ = 0;
};

}  // namespace dx
