// The six sprite kinds. Each looks at the scene state once per frame and picks
// its picture, and some kinds their place and animation. None adds a field:
// they reach the scene through the engine's owner (SceneHost).
#pragma once

#include "platform/SpriteEngine.h"

namespace sprites {

// The background.
class TBag : public dx::TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void FrameUpdate(int moveCount) override;
};

// The start button on the title screen; the main picture or animation.
class TPlay : public dx::TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void FrameUpdate(int moveCount) override;
};

// The door.
class TDoor : public dx::TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void FrameUpdate(int moveCount) override;
};

// A pop-up picture.
class TThing : public dx::TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void FrameUpdate(int moveCount) override;
};

// The close button: a plain image sprite of its own kind.
class TMenu : public dx::TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

// The cursor: follows the mouse and looks up the hot spot under it.
class TCur : public dx::TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void FrameUpdate(int moveCount) override;
};

}  // namespace sprites
