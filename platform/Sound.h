// Sound device and wave list.
//
// The wave list keeps one sound buffer an item in the device. What the scene
// relies on:
//  - setting an item's looped flag to the value it has does nothing;
//  - setting it to a different value first stops every sound of that item,
//    then stores the flag (nothing is started or rewound);
//  - playing an item whose looped flag is set stops it, rewinds it and plays it
//    in an endless loop in a single voice;
//  - with no working sound device both do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Wave.h"

namespace dx {

// What the wave list needs of the audio output. The program's is SDL's audio
// device with a small mixer; tests use one that records the calls.
class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  // A buffer holding one sound; the wave's bytes outlive the device.
  virtual int CreateBuffer(const TWave& wave) = 0;
  // Stops every voice of the buffer, fading out over a few milliseconds.
  virtual void Stop(int buffer) = 0;
  // Stops the buffer's voices and plays it from its first sample, endlessly.
  virtual void PlayLooped(int buffer) = 0;
  // Plays the buffer once from its first sample, in a voice of its own.
  virtual void PlayOnce(int buffer) = 0;
  // Sounds are heard only while the main window has the focus.
  virtual void SetFocused(bool focused) { (void)focused; }
};

// The sound device component. Device() is null when no device could be
// opened; then the program is silent and says nothing.
class TDXSound {
 public:
  TDXSound() = default;
  explicit TDXSound(std::unique_ptr<ISoundDevice> device) : device_(std::move(device)) {}
  ISoundDevice* Device() const { return device_.get(); }

 private:
  std::unique_ptr<ISoundDevice> device_;
};

class TWaveCollectionItem {
 public:
  TWaveCollectionItem(std::string name, std::span<const uint8_t> riffFile)
      : Name(std::move(name)), file_(riffFile) {}
  std::string Name;

  bool Looped() const { return looped_; }
  void SetLooped(bool looped);
  void Play();

 private:
  friend class TDXWaveList;
  std::span<const uint8_t> file_;
  bool looped_ = false;
  ISoundDevice* device_ = nullptr;
  int buffer_ = -1;
};

class TDXWaveList {
 public:
  explicit TDXWaveList(TDXSound& sound) : sound_(sound) {}
  std::vector<TWaveCollectionItem> Items;
  TWaveCollectionItem& operator[](int i) { return Items.at(size_t(i)); }

  // Checks every stored sound (EWaveError on a bad one) and fills one buffer
  // an item in the device, if there is one.
  void Restore();

 private:
  TDXSound& sound_;
};

}  // namespace dx
