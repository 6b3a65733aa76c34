#include "platform/Mixer.h"

#include <algorithm>

namespace dx {

namespace {

int16_t SampleAt(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

int16_t Saturate(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

int Mixer::AddSound(const TWave& wave) {
  sounds_.push_back({wave.Data.data(), uint32_t(wave.Data.size() / kBytesPerFrame)});
  return int(sounds_.size() - 1);
}

const Mixer::Sound* Mixer::Find(int sound) const {
  if (sound < 0 || size_t(sound) >= sounds_.size() || sounds_[size_t(sound)].frames == 0)
    return nullptr;
  return &sounds_[size_t(sound)];
}

void Mixer::Stop(int sound) {
  for (Voice& v : voices_) {
    if (v.sound != sound) continue;
    if (v.gain == 0)
      v.sound = -1;
    else
      v.ramp = -1;
  }
}

// A free slot, or else the quietest voice gives way.
Mixer::Voice& Mixer::Slot() {
  Voice* quietest = &voices_[0];
  for (Voice& v : voices_) {
    if (v.sound < 0) return v;
    if (v.gain < quietest->gain) quietest = &v;
  }
  return *quietest;
}

// Every voice starts at its first sample and fades in over the ramp: out of
// silence a sound starting at full level would click, and across a restart
// the old voice fades out as the new one fades in.
bool Mixer::Start(int sound, const Sound& s, bool looped) {
  Slot() = Voice{sound, s.samples, s.frames, 0, looped, 0, 1};
  if (running_) return false;
  // The focus ramp would have ended while nothing was mixed.
  focusGain_ = focused_ ? kRampFrames : 0;
  running_ = true;
  return true;
}

bool Mixer::PlayLooped(int sound) {
  const Sound* s = Find(sound);
  if (s == nullptr) return false;
  // The old voice fades out as the new one fades in, so the two never add
  // up to more than one sound.
  Stop(sound);
  return Start(sound, *s, true);
}

bool Mixer::PlayOnce(int sound) {
  const Sound* s = Find(sound);
  if (s == nullptr) return false;
  return Start(sound, *s, false);
}

bool Mixer::Silent() const {
  return std::all_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound < 0; });
}

bool Mixer::Mix(int16_t* out, size_t frames) {
  const int focusTarget = focused_ ? kRampFrames : 0;
  for (size_t f = 0; f < frames; ++f) {
    int32_t left = 0;
    int32_t right = 0;
    for (Voice& v : voices_) {
      if (v.sound < 0) continue;
      const uint8_t* p = v.samples + size_t(v.position) * kBytesPerFrame;
      left += int32_t(SampleAt(p)) * v.gain / kRampFrames;
      right += int32_t(SampleAt(p + 2)) * v.gain / kRampFrames;
      if (++v.position == v.frames) {
        v.position = 0;
        if (!v.looped) v.sound = -1;
      }
      v.gain += v.ramp;
      if (v.ramp < 0 && v.gain == 0) v.sound = -1;
      if (v.ramp > 0 && v.gain == kRampFrames) v.ramp = 0;
    }
    if (focusGain_ != kRampFrames) {
      left = left * focusGain_ / kRampFrames;
      right = right * focusGain_ / kRampFrames;
    }
    if (focusGain_ < focusTarget) ++focusGain_;
    if (focusGain_ > focusTarget) --focusGain_;
    out[2 * f] = Saturate(left);
    out[2 * f + 1] = Saturate(right);
  }
  if (!Silent()) return true;
  running_ = false;
  return false;
}

}  // namespace dx
