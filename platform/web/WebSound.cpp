/*
 * Passes sound calls on to the page through small JavaScript functions and mixes nothing itself.
 * CreateBuffer hands a sound over first and returns its number, counted from 0; the later calls
 * send only that number.
 */
#include "platform/web/WebSound.h"

#include <emscripten.h>

namespace dx {

namespace {

EM_JS(int, web_sound_ready, (), { return Module.scenePage.sound.ready() ? 1 : 0; });

// slice copies the bytes, so .buffer holds this sound alone; a subarray's .buffer would be the
// whole wasm heap.
EM_JS(void, web_sound_add, (const void* samples, int bytes),
      { Module.scenePage.sound.add(HEAPU8.slice(samples, samples + bytes).buffer); });

// kind: 0 stop, 1 looped, 2 once.
EM_JS(void, web_sound_call, (int kind, int buffer), {
  Module.scenePage.sound.call([ "stop", "looped", "once" ][kind], buffer);
});

EM_JS(void, web_sound_focus, (int focused), { Module.scenePage.sound.focus(focused != 0); });

}  // namespace

std::unique_ptr<WebSoundDevice> WebSoundDevice::Open() {
  if (web_sound_ready() == 0) return nullptr;
  return std::unique_ptr<WebSoundDevice>(new WebSoundDevice());
}

int WebSoundDevice::CreateBuffer(const TWave& wave) {
  web_sound_add(wave.Data.data(), int(wave.Data.size()));
  return buffers_++;
}

void WebSoundDevice::Stop(int buffer) { web_sound_call(0, buffer); }

void WebSoundDevice::PlayLooped(int buffer) { web_sound_call(1, buffer); }

void WebSoundDevice::PlayOnce(int buffer) { web_sound_call(2, buffer); }

void WebSoundDevice::SetFocused(bool focused) { web_sound_focus(focused ? 1 : 0); }

}  // namespace dx
