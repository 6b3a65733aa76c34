// The program of the page's audio worklet: the platform's mixer
// (platform/Mixer.h), on the audio rendering thread, fed the stored sounds
// once and then the sound device's calls as messages (page/mixer-worklet.js
// drives it). A wasm module of its own, without the rest of the program and
// without a JavaScript runtime; the worklet owns the mixer it creates.
#include <emscripten.h>

#include <cstdlib>
#include <vector>

#include "platform/Mixer.h"

namespace {

struct WorkletMixer {
  dx::Mixer mixer;
  std::vector<int16_t> out;
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE WorkletMixer* MixerCreate() { return new WorkletMixer; }

// Room for a sound's samples, which the mixer plays from for its whole life.
EMSCRIPTEN_KEEPALIVE void* MixerAlloc(size_t bytes) { return std::malloc(bytes); }

// The samples of a stored sound (16-bit stereo at 44.1 kHz, as the wave list
// checked them); returns its number, in the order of the calls.
EMSCRIPTEN_KEEPALIVE int MixerAddSound(WorkletMixer* m, const uint8_t* samples, size_t bytes) {
  dx::TWave wave;
  wave.Data = {samples, bytes};
  return m->mixer.AddSound(wave);
}

EMSCRIPTEN_KEEPALIVE void MixerPlayLooped(WorkletMixer* m, int sound) {
  m->mixer.PlayLooped(sound);
}

EMSCRIPTEN_KEEPALIVE void MixerPlayOnce(WorkletMixer* m, int sound) { m->mixer.PlayOnce(sound); }

EMSCRIPTEN_KEEPALIVE void MixerStop(WorkletMixer* m, int sound) { m->mixer.Stop(sound); }

EMSCRIPTEN_KEEPALIVE void MixerSetFocused(WorkletMixer* m, int focused) {
  m->mixer.SetFocused(focused != 0);
}

// Whether no voice plays: the worklet then writes silence without mixing, as
// a paused device does.
EMSCRIPTEN_KEEPALIVE int MixerSilent(const WorkletMixer* m) { return m->mixer.Silent() ? 1 : 0; }

// Mixes `frames` stereo frames, left and right interleaved, into the
// mixer's own buffer and returns it.
EMSCRIPTEN_KEEPALIVE const int16_t* MixerMix(WorkletMixer* m, size_t frames) {
  m->out.resize(frames * 2);
  m->mixer.Mix(m->out.data(), frames);
  return m->out.data();
}

}  // extern "C"
