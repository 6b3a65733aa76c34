#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Mixer.h"

namespace dx {

namespace {

constexpr Uint8 kChannels = 2;
// 512 frames is 11.6 ms: a sound starts within one display frame of the call.
constexpr Uint16 kDeviceFrames = 512;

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

// The mixer belongs to the audio callback and is called by the main thread
// only under the device lock; its list of sounds is the main thread's alone
// (a voice carries its own copy of the sample pointer).
//
// The device is paused while no voice plays, so that SDL's audio thread does
// not call the mixer for silence (SDL writes the silence itself): the
// callback pauses it when the mixer says its last voice has ended or faded
// out, and a start out of silence resumes it. Both happen under the device
// lock, which SDL holds around the callback and which may be taken again
// there, so a start never meets a pause half made.
struct SdlSoundDevice::Impl {
  // Declared first, so that it goes last, after SDL has let go of ALSA.
  std::unique_ptr<QuietAlsa> quietAlsa;
  SDL_AudioDeviceID device = 0;
  Mixer mixer;
  uint64_t mixes = 0;  // calls of the callback

  // Runs on SDL's audio thread with the device lock held.
  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    Impl& impl = *static_cast<Impl*>(self);
    const bool sounding =
        impl.mixer.Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / Mixer::kBytesPerFrame);
    ++impl.mixes;
    if (!sounding) SDL_PauseAudioDevice(impl.device, 1);
  }

  // A start out of silence resumes the device.
  void Started(bool fromSilence) {
    if (fromSilence) SDL_PauseAudioDevice(device, 0);
  }
};

SdlSoundDevice::SdlSoundDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::Open() {
  auto impl = std::make_unique<Impl>();
  impl->quietAlsa = std::make_unique<QuietAlsa>();
  // Audio alone: a machine without sound must keep its display.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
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

int SdlSoundDevice::CreateBuffer(const TWave& wave) { return impl_->mixer.AddSound(wave); }

void SdlSoundDevice::Stop(int buffer) {
  AudioLock lock(impl_->device);
  impl_->mixer.Stop(buffer);
}

void SdlSoundDevice::PlayLooped(int buffer) {
  AudioLock lock(impl_->device);
  impl_->Started(impl_->mixer.PlayLooped(buffer));
}

void SdlSoundDevice::PlayOnce(int buffer) {
  AudioLock lock(impl_->device);
  impl_->Started(impl_->mixer.PlayOnce(buffer));
}

void SdlSoundDevice::SetFocused(bool focused) {
  AudioLock lock(impl_->device);
  impl_->mixer.SetFocused(focused);
}

bool SdlSoundDevice::Mixing() const {
  return SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_PLAYING;
}

uint64_t SdlSoundDevice::MixCount() const {
  AudioLock lock(impl_->device);
  return impl_->mixes;
}

}  // namespace dx
