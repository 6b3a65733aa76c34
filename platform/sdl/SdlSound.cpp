#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dx {

namespace {

constexpr int kRate = 44100;
constexpr Uint8 kChannels = 2;
// 512 frames is 11.6 ms: a sound starts within one display frame of the call.
constexpr Uint16 kDeviceFrames = 512;
constexpr size_t kBytesPerFrame = 4;
// Starts, stops, restarts and focus changes ramp over about 5 ms, long enough
// to take the click out of a cut and short enough not to be heard as a fade.
constexpr int kRampFrames = 220;
// The scene loops one sound at a time; the rest is room for restarts that
// are still fading out and for one-shots.
constexpr size_t kVoices = 8;

int16_t SampleAt(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

int16_t Saturate(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Holds the device lock for the length of one call from the main thread, so
// the callback never sees a voice half written.
class AudioLock {
 public:
  explicit AudioLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~AudioLock() { SDL_UnlockAudioDevice(device_); }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// ALSA's library reports every device it cannot find (no card, no "default")
// on standard error through its own handler, and SDL tries ALSA on any Linux
// machine. The library, loaded here before SDL loads it and kept loaded while
// SDL may use it, gets a handler that says nothing: SDL reports the failure
// to open, and the program says in one line of its own that it runs silent.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
 public:
  QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    set_ = reinterpret_cast<int (*)(Handler)>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_ != nullptr) set_(&SilentAlsaError);
  }
  ~QuietAlsa() {
    if (library_ == nullptr) return;
    if (set_ != nullptr) set_(nullptr);
    dlclose(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* library_;
  int (*set_)(void (*)(const char*, int, const char*, int, const char*, ...)) = nullptr;
};

}  // namespace

// The voices and the focus ramp belong to the audio callback and are written
// by the main thread only under the device lock. The list of buffers is the
// main thread's alone: a voice carries its own copy of the sample pointer.
//
// The device is paused while no voice plays, so that SDL's audio thread does
// not call the mixer for silence (SDL writes the silence itself): the mixer
// pauses it when its last voice has ended or faded out, and a start resumes
// it. Both happen under the device lock, which SDL holds around the callback
// and which may be taken again there, so a start never meets a pause half
// made.
struct SdlSoundDevice::Impl {
  struct Buffer {
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;
  };
  struct Voice {
    int buffer = -1;  // -1: the slot is free
    const uint8_t* samples = nullptr;
    uint32_t frames = 0;
    uint32_t position = 0;
    bool looped = false;
    int gain = kRampFrames;  // 0 .. kRampFrames
    int ramp = 0;            // +1 fading in, -1 fading out, 0 steady
  };

  // Declared first, so that it goes last, after SDL has let go of ALSA.
  std::unique_ptr<QuietAlsa> quietAlsa;
  SDL_AudioDeviceID device = 0;
  std::vector<Buffer> buffers;
  std::array<Voice, kVoices> voices{};
  bool focused = true;
  int focusGain = kRampFrames;
  bool running = false;  // the device is not paused
  uint64_t mixes = 0;    // calls of the callback

  const Buffer* Find(int buffer) const {
    if (buffer < 0 || size_t(buffer) >= buffers.size() || buffers[size_t(buffer)].frames == 0)
      return nullptr;
    return &buffers[size_t(buffer)];
  }

  // Fades out every voice of the buffer.
  void FadeOut(int buffer) {
    for (Voice& v : voices) {
      if (v.buffer != buffer) continue;
      if (v.gain == 0)
        v.buffer = -1;
      else
        v.ramp = -1;
    }
  }

  // A free slot, or else the quietest voice gives way.
  Voice& Slot() {
    Voice* quietest = &voices[0];
    for (Voice& v : voices) {
      if (v.buffer < 0) return v;
      if (v.gain < quietest->gain) quietest = &v;
    }
    return *quietest;
  }

  // Every voice starts at its first sample and fades in over the ramp: out of
  // silence a sound starting at full level would click, and across a restart
  // the old voice fades out as the new one fades in.
  void Start(int buffer, const Buffer& b, bool looped) {
    Slot() = Voice{buffer, b.samples, b.frames, 0, looped, 0, 1};
    if (running) return;
    // The focus ramp would have ended while the device was paused.
    focusGain = focused ? kRampFrames : 0;
    running = true;
    SDL_PauseAudioDevice(device, 0);
  }

  bool Silent() const {
    return std::all_of(voices.begin(), voices.end(), [](const Voice& v) { return v.buffer < 0; });
  }

  // Runs on SDL's audio thread with the device lock held.
  void Mix(int16_t* out, size_t frames) {
    const int focusTarget = focused ? kRampFrames : 0;
    for (size_t f = 0; f < frames; ++f) {
      int32_t left = 0;
      int32_t right = 0;
      for (Voice& v : voices) {
        if (v.buffer < 0) continue;
        const uint8_t* p = v.samples + size_t(v.position) * kBytesPerFrame;
        left += int32_t(SampleAt(p)) * v.gain / kRampFrames;
        right += int32_t(SampleAt(p + 2)) * v.gain / kRampFrames;
        if (++v.position == v.frames) {
          v.position = 0;
          if (!v.looped) v.buffer = -1;
        }
        v.gain += v.ramp;
        if (v.ramp < 0 && v.gain == 0) v.buffer = -1;
        if (v.ramp > 0 && v.gain == kRampFrames) v.ramp = 0;
      }
      if (focusGain != kRampFrames) {
        left = left * focusGain / kRampFrames;
        right = right * focusGain / kRampFrames;
      }
      if (focusGain < focusTarget) ++focusGain;
      if (focusGain > focusTarget) --focusGain;
      out[2 * f] = Saturate(left);
      out[2 * f + 1] = Saturate(right);
    }
    ++mixes;
    if (Silent()) {
      running = false;
      SDL_PauseAudioDevice(device, 1);
    }
  }

  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    static_cast<Impl*>(self)->Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / kBytesPerFrame);
  }
};

SdlSoundDevice::SdlSoundDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::Open() {
  auto impl = std::make_unique<Impl>();
  impl->quietAlsa = std::make_unique<QuietAlsa>();
  // Audio alone: a machine without sound must keep its display.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &Impl::Callback;
  want.userdata = impl.get();
  // No changes allowed: where the hardware differs, SDL converts for us and
  // the mixer always sees the stored sounds' own format.
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (impl->device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Left paused: no voice plays yet.
  return std::unique_ptr<SdlSoundDevice>(new SdlSoundDevice(std::move(impl)));
}

SdlSoundDevice::~SdlSoundDevice() {
  // Closing waits for the audio thread, so the mixer outlives its last call.
  SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSoundDevice::CreateBuffer(const TWave& wave) {
  impl_->buffers.push_back({wave.Data.data(), uint32_t(wave.Data.size() / kBytesPerFrame)});
  return int(impl_->buffers.size() - 1);
}

void SdlSoundDevice::Stop(int buffer) {
  AudioLock lock(impl_->device);
  impl_->FadeOut(buffer);
}

void SdlSoundDevice::PlayLooped(int buffer) {
  const Impl::Buffer* b = impl_->Find(buffer);
  if (b == nullptr) return;
  AudioLock lock(impl_->device);
  // A restart fades the new voice in as the old one fades out, so the two
  // never add up to more than one sound.
  impl_->FadeOut(buffer);
  impl_->Start(buffer, *b, true);
}

void SdlSoundDevice::PlayOnce(int buffer) {
  const Impl::Buffer* b = impl_->Find(buffer);
  if (b == nullptr) return;
  AudioLock lock(impl_->device);
  impl_->Start(buffer, *b, false);
}

void SdlSoundDevice::SetFocused(bool focused) {
  AudioLock lock(impl_->device);
  impl_->focused = focused;
}

bool SdlSoundDevice::Mixing() const {
  return SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_PLAYING;
}

uint64_t SdlSoundDevice::MixCount() const {
  AudioLock lock(impl_->device);
  return impl_->mixes;
}

}  // namespace dx
