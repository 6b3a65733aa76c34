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

#include "Ports.h"
#include "Wave.h"

namespace dx {

// The sound device component. Device() is null when no device could be
// opened; then the scene runs silently (the program says so once on
// standard error).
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
  void MakeBuffers();

 private:
  TDXSound& sound_;
};

}  // namespace dx
