// What the sprite kinds read and write at every frame: the scene state and the
// image items. The main window offers it as the sprite engine's owner (the
// generator's screens of the pictures do too).
#pragma once

#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"
#include "scene/SceneState.h"

namespace sprites {

class SceneHost : public dx::TComponent {
 public:
  virtual scene::SceneState& State() = 0;
  virtual const dx::TDXImageList& ImageList() const = 0;
};

// The host of the engine a sprite belongs to. The kinds add no fields, so
// this is their one way to the scene; the platform's engine knows its owner
// only as a component, hence the cast, which fails loudly (std::bad_cast)
// where an engine of scene sprites was given another owner.
inline SceneHost& HostOf(const dx::TSprite& sprite) {
  return dynamic_cast<SceneHost&>(*sprite.Engine().Owner());
}

}  // namespace sprites
