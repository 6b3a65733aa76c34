#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Mixer.h"

namespace dx {

namespace {

constexpr Uint8 kChannels = 2;
// 512 frames is 11.6 ms: a sound starts within one display frame of the call.
constexpr Uint16 kDeviceFrames = 512;
// How long the device stays open, paused, after the last sound: the sound
// stages' sounds follow one another without closing it.
constexpr uint64_t kSilenceBeforeClose = 1000;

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
//
// A paused device still wakes SDL's audio thread for every buffer of
// silence. After kSilenceBeforeClose of it a thread of ours closes the
// device, which ends SDL's thread, and the next start opens it again (in a
// few milliseconds: the sound still begins within a frame or two of the
// click). The device and its opening and closing are guarded by `guard`,
// which the main thread holds for the length of each call and takes before
// the device lock; the callback takes only the device lock.
struct SdlSoundDevice::Impl {
  // Declared first, so that it goes last, after SDL has let go of ALSA.
  std::unique_ptr<QuietAlsa> quietAlsa;
  SDL_AudioSpec want{};
  Mixer mixer;
  uint64_t mixes = 0;  // calls of the callback

  std::mutex guard;
  std::condition_variable changed;  // the device opened, or the end
  SDL_AudioDeviceID device = 0;     // 0 while closed
  bool ending = false;
  std::atomic<uint64_t> silentSince{0};  // when the callback last paused the device
  std::thread closer;

  // Runs on SDL's audio thread with the device lock held.
  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    Impl& impl = *static_cast<Impl*>(self);
    const bool sounding =
        impl.mixer.Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / Mixer::kBytesPerFrame);
    ++impl.mixes;
    if (!sounding) {
      impl.silentSince = SDL_GetTicks64();
      SDL_PauseAudioDevice(impl.device, 1);
    }
  }

  // With `guard` held. Opened paused: no voice plays yet.
  bool OpenDevice() {
    silentSince = SDL_GetTicks64();
    // No changes allowed: where the hardware differs, SDL converts for us and
    // the mixer always sees the stored sounds' own format.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    changed.notify_all();
    return device != 0;
  }

  // A start out of silence resumes the device. With `guard` held.
  void Started(bool fromSilence) {
    if (fromSilence && device != 0) SDL_PauseAudioDevice(device, 0);
  }

  // The closer's thread: sleeps while the device is closed, looks at it
  // again now and then while it plays, and closes it once it has been
  // paused long enough.
  void CloseWhenSilent() {
    std::unique_lock<std::mutex> lock(guard);
    while (!ending) {
      if (device == 0) {
        changed.wait(lock);
        continue;
      }
      const uint64_t now = SDL_GetTicks64();
      const uint64_t due = silentSince + kSilenceBeforeClose;
      if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PAUSED && now >= due) {
        SDL_CloseAudioDevice(device);
        device = 0;
        continue;
      }
      const uint64_t wait =
          SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PAUSED ? due - now : kSilenceBeforeClose;
      changed.wait_for(lock, std::chrono::milliseconds(wait));
    }
  }
};

SdlSoundDevice::SdlSoundDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->closer = std::thread([this] { impl_->CloseWhenSilent(); });
}

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::Open() {
  auto impl = std::make_unique<Impl>();
  impl->quietAlsa = std::make_unique<QuietAlsa>();
  // Audio alone: a machine without sound must keep its display.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  impl->want.freq = Mixer::kRate;
  impl->want.format = AUDIO_S16SYS;
  impl->want.channels = kChannels;
  impl->want.samples = kDeviceFrames;
  impl->want.callback = &Impl::Callback;
  impl->want.userdata = impl.get();
  bool opened = false;
  {
    const std::lock_guard<std::mutex> lock(impl->guard);
    opened = impl->OpenDevice();
  }
  if (!opened) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::unique_ptr<SdlSoundDevice>(new SdlSoundDevice(std::move(impl)));
}

SdlSoundDevice::~SdlSoundDevice() {
  {
    const std::lock_guard<std::mutex> lock(impl_->guard);
    impl_->ending = true;
  }
  impl_->changed.notify_all();
  impl_->closer.join();
  // Closing waits for the audio thread, so the mixer outlives its last call.
  if (impl_->device != 0) SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSoundDevice::CreateBuffer(const TWave& wave) { return impl_->mixer.AddSound(wave); }

// Each call holds `guard`, and the device lock where the device is open (the
// audio thread runs only then).
template <class F>
auto SdlSoundDevice::Locked(bool open, F&& f) const {
  const std::lock_guard<std::mutex> lock(impl_->guard);
  // A start finds the device closed after a silence and opens it again.
  if (open && impl_->device == 0) impl_->OpenDevice();
  if (impl_->device == 0) return f();
  AudioLock audio(impl_->device);
  return f();
}

void SdlSoundDevice::Stop(int buffer) {
  Locked(false, [&] { impl_->mixer.Stop(buffer); });
}

void SdlSoundDevice::PlayLooped(int buffer) {
  Locked(true, [&] { impl_->Started(impl_->mixer.PlayLooped(buffer)); });
}

void SdlSoundDevice::PlayOnce(int buffer) {
  Locked(true, [&] { impl_->Started(impl_->mixer.PlayOnce(buffer)); });
}

void SdlSoundDevice::SetFocused(bool focused) {
  Locked(false, [&] { impl_->mixer.SetFocused(focused); });
}

bool SdlSoundDevice::Mixing() const {
  const std::lock_guard<std::mutex> lock(impl_->guard);
  return impl_->device != 0 && SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_PLAYING;
}

bool SdlSoundDevice::Opened() const {
  const std::lock_guard<std::mutex> lock(impl_->guard);
  return impl_->device != 0;
}

uint64_t SdlSoundDevice::MixCount() const {
  return Locked(false, [&] { return impl_->mixes; });
}

}  // namespace dx
