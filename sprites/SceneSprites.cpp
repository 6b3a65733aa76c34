#include "sprites/SceneSprites.h"

#include "sprites/SpriteTables.h"

namespace sprites {

namespace {

template <class Kind>
Kind& Create(dx::TDXSpriteEngine& engine, const dx::TDXImageList& images,
             const FirstSprite& first) {
  Kind& sprite = engine.Create<Kind>();
  const dx::TPictureCollectionItem& item = images[first.Item];
  sprite.Image = &item;
  sprite.X = first.At.X;
  sprite.Y = first.At.Y;
  sprite.Width = item.Width();
  sprite.Height = item.Height();
  return sprite;
}

}  // namespace

// Created in the table's order whatever the order of the members below: the
// creation order is the draw order.
SceneSprites CreateSprites(dx::TDXSpriteEngine& engine, const dx::TDXImageList& images) {
  TCur* cur = nullptr;
  TPlay* play = nullptr;
  TThing* thing = nullptr;
  TDoor* door = nullptr;
  TMenu* menu = nullptr;
  TBag* bag = nullptr;
  for (const FirstSprite& f : kFirstSprites) {
    switch (f.Kind) {
      case SpriteKind::TCur:
        cur = &Create<TCur>(engine, images, f);
        break;
      case SpriteKind::TPlay:
        play = &Create<TPlay>(engine, images, f);
        break;
      case SpriteKind::TThing:
        thing = &Create<TThing>(engine, images, f);
        break;
      case SpriteKind::TDoor:
        door = &Create<TDoor>(engine, images, f);
        break;
      case SpriteKind::TMenu:
        menu = &Create<TMenu>(engine, images, f);
        break;
      case SpriteKind::TBag:
        bag = &Create<TBag>(engine, images, f);
        break;
    }
  }
  return {*cur, *play, *thing, *door, *menu, *bag};
}

void MoveSprites(dx::TDXSpriteEngine& engine, int lagCount) {
  engine.Move(lagCount);
  // No sprite is ever marked dead here, but the removal belongs to the frame.
  engine.Dead();
}

}  // namespace sprites
