// The six sprites as the main window has them: created by the last step of
// its start-up, moved at every frame. The window (shell/), the tests'
// fixtures and the generator's screens call these, so that the sprites they
// look at are the program's own.
#pragma once

#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"
#include "sprites/Sprites.h"

namespace sprites {

// The six sprites as start-up creates them.
struct SceneSprites {
  TCur& Cur;
  TPlay& Play;
  TThing& Thing;
  TDoor& Door;
  TMenu& Menu;
  TBag& Bag;
};

// The last step of FormCreate: the sprites of kFirstSprites in its order,
// each given its first picture, place and size right after it is created.
// The engine's owner must be the SceneHost the kinds read.
SceneSprites CreateSprites(dx::TDXSpriteEngine& engine, const dx::TDXImageList& images);

// Steps 2 and 3 of the frame: every sprite's per-frame update with the
// frame's move count, then the removal of dead sprites.
void MoveSprites(dx::TDXSpriteEngine& engine, int lagCount);

}  // namespace sprites
