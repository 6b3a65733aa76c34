// What the sprite kinds read and write at every frame: the scene state and the
// image items. The main window offers it as the sprite engine's owner.
#pragma once

#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"
#include "scene/SceneState.h"

namespace sprites {

class SceneHost : public virtual dx::TComponent {
 public:
  virtual scene::SceneState& State() = 0;
  virtual const dx::TDXImageList& ImageList() const = 0;
};

// The host of the engine a sprite belongs to.
inline SceneHost& HostOf(const dx::TSprite& sprite) {
  return dynamic_cast<SceneHost&>(*sprite.Engine().Owner());
}

}  // namespace sprites
