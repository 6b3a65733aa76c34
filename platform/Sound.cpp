/*
 * Items reach the sound device only through the pointer MakeBuffers hands them; until then Play
 * does nothing and SetLooped just stores the flag.
 */
#include "Sound.h"

namespace dx {

void TWaveCollectionItem::SetLooped(bool looped) {
  if (looped == looped_) return;
  if (device_ != nullptr) device_->Stop(buffer_);
  looped_ = looped;
}

void TWaveCollectionItem::Play() {
  if (device_ == nullptr) return;
  if (looped_)
    device_->PlayLooped(buffer_);
  else
    device_->PlayOnce(buffer_);
}

void TDXWaveList::MakeBuffers() {
  ISoundDevice* device = sound_.Device();
  for (auto& item : Items) {
    const TWave wave = ParseWave(item.file_);
    if (device != nullptr) {
      item.buffer_ = device->CreateBuffer(wave);
      // Set after CreateBuffer returns, so a non-null device_ implies buffer_ was assigned.
      item.device_ = device;
    }
  }
}

}  // namespace dx
