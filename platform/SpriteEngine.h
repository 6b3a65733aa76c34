// Sprite engine and image sprites.
//
// The engine owns its sprites. Two orders matter: the move order is the order
// of creation; the draw order is by ascending depth (Z), fixed at creation, a
// new sprite inserted before every sprite of equal depth, so of two sprites of
// the same depth the later one is drawn beneath.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ImageList.h"
#include "Surface16.h"

namespace dx {

class TDXSpriteEngine;

// What owns a sprite engine. Sprites reach what their owner offers through
// it: the scene's sprites find the SceneHost (sprites/SceneHost.h) there.
class TComponent {
 public:
  virtual ~TComponent() = default;
};

// What a sprite puts on the surface in a frame: its picture, the pattern of
// it and where. Two frames in which every sprite has the same look draw the
// same pixels.
struct TSpriteLook {
  const TPictureCollectionItem* Image = nullptr;  // nothing drawn when null
  int Pattern = 0;
  TRect Bounds;
  bool operator==(const TSpriteLook&) const = default;
};

class TSprite {
 public:
  explicit TSprite(TDXSpriteEngine& parent) : engine_(&parent) {}
  virtual ~TSprite() = default;
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  double X = 0, Y = 0;
  int Z = 0;
  int Width = 0, Height = 0;
  bool Visible = true;
  bool Moved = true;

  // Marks the sprite for removal by the engine's next Dead().
  void Dead() { deaded_ = true; }
  bool Deaded() const { return deaded_; }
  TDXSpriteEngine& Engine() const { return *engine_; }

  // From (trunc x, trunc y), size Width by Height.
  virtual TRect BoundsRect() const;
  // Called by the engine's Draw when the sprite is visible and its bounds
  // overlap the surface.
  virtual void Draw(Surface16& surface) { (void)surface; }
  // Called once per frame by the engine's Move, in creation order.
  virtual void FrameUpdate(int moveCount) { (void)moveCount; }
  // What Draw would draw now, whatever the surface; a sprite that draws no
  // picture has none.
  virtual TSpriteLook Look() const { return {nullptr, 0, BoundsRect()}; }
  // The smallest move count after which the sprite's own part of the
  // per-frame update leaves it in a state a frame can tell from the one it
  // is in, if nothing else changes in between; nothing where no move count
  // does. Asked by the message loop between frames, so that it sleeps until
  // then.
  virtual std::optional<int> NextChange() const { return std::nullopt; }

 private:
  TDXSpriteEngine* engine_;
  bool deaded_ = false;
};

class TImageSprite : public TSprite {
 public:
  using TSprite::TSprite;

  const TPictureCollectionItem* Image = nullptr;
  int AnimCount = 0;
  bool AnimLooped = false;
  double AnimPos = 0;
  double AnimSpeed = 0;  // patterns per unit of move count
  int AnimStart = 0;

  // Base per-frame update: advances the animation position and brings it back
  // into range (floored modulo when looped, clamp otherwise).
  void FrameUpdate(int moveCount) override;
  // The move count that takes the position across the next whole number: to
  // another pattern, or to the end of an animation played once, where the
  // position is held (what was left over past the end is lost there, and a
  // later picture with more patterns would show it). A looped animation of
  // one pattern never changes; nor does one that stands still.
  std::optional<int> NextChange() const override;
  // Draws pattern AnimStart + trunc(AnimPos), if it exists, into the bounds.
  void Draw(Surface16& surface) override;
  TSpriteLook Look() const override;

 private:
  // The pattern shown: AnimStart + trunc(AnimPos).
  int Pattern() const;
};

class TDXSpriteEngine {
 public:
  explicit TDXSpriteEngine(TComponent* owner = nullptr) : owner_(owner) {}
  TDXSpriteEngine(const TDXSpriteEngine&) = delete;
  TDXSpriteEngine& operator=(const TDXSpriteEngine&) = delete;

  TComponent* Owner() const { return owner_; }

  // Creates a sprite of kind T with this engine as its parent; the engine
  // owns it. Its place in the draw order is fixed by its Z now.
  template <class T>
  T& Create() {
    auto sprite = std::make_unique<T>(*this);
    T& ref = *sprite;
    Insert(std::move(sprite));
    return ref;
  }

  void Move(int moveCount);
  // The smallest NextChange of the sprites that move, or nothing.
  std::optional<int> NextChange() const;
  // Frees the sprites marked dead.
  void Dead();
  void Draw(Surface16& surface);
  // What Draw would draw on a surface of the given rectangle, sprite by
  // sprite in the draw order, into `looks` (its storage kept); a sprite Draw
  // would leave out has no picture.
  void Look(const TRect& surface, std::vector<TSpriteLook>& looks) const;

  int Count() const { return int(moveOrder_.size()); }
  TSprite& operator[](int i) const { return *moveOrder_.at(size_t(i)); }
  const std::vector<TSprite*>& DrawOrder() const { return drawOrder_; }

 private:
  void Insert(std::unique_ptr<TSprite> sprite);
  TComponent* owner_;
  std::vector<std::unique_ptr<TSprite>> moveOrder_;
  std::vector<TSprite*> drawOrder_;
};

}  // namespace dx
