#include "SpriteEngine.h"

#include <algorithm>
#include <cmath>

namespace dx {

TRect TSprite::BoundsRect() const {
  const int x = int(std::trunc(X)), y = int(std::trunc(Y));
  return {x, y, x + Width, y + Height};
}

void TImageSprite::FrameUpdate(int moveCount) {
  AnimPos += AnimSpeed * moveCount;
  if (AnimLooped) {
    if (AnimCount > 0) {
      AnimPos -= AnimCount * std::trunc(AnimPos / AnimCount);
      if (AnimPos < 0) AnimPos += AnimCount;
      // A tiny negative remainder plus the count rounds to the count itself,
      // which names no pattern; it stands for the wrap to the first one.
      if (AnimPos >= AnimCount) AnimPos = 0;
    } else {
      AnimPos = 0;
    }
  } else {
    if (AnimPos >= AnimCount) {
      AnimPos = AnimCount - 1;
      AnimSpeed = 0;
    }
    if (AnimPos < 0) {
      AnimPos = 0;
      AnimSpeed = 0;
    }
  }
}

int TImageSprite::Pattern() const { return AnimStart + int(std::trunc(AnimPos)); }

void TImageSprite::Draw(Surface16& surface) {
  if (Image == nullptr) return;
  Image->StretchDraw(surface, BoundsRect(), Pattern());
}

TSpriteLook TImageSprite::Look() const {
  const int pattern = Pattern();
  // StretchDraw draws nothing for a pattern the picture does not have.
  if (Image == nullptr || pattern < 0 || pattern >= Image->PatternCount())
    return {nullptr, 0, BoundsRect()};
  return {Image, pattern, BoundsRect()};
}

void TDXSpriteEngine::Insert(std::unique_ptr<TSprite> sprite) {
  TSprite* raw = sprite.get();
  moveOrder_.push_back(std::move(sprite));
  // Before the first sprite whose depth is not below the new one's.
  auto at = std::find_if(drawOrder_.begin(), drawOrder_.end(),
                         [raw](const TSprite* s) { return s->Z >= raw->Z; });
  drawOrder_.insert(at, raw);
}

void TDXSpriteEngine::Move(int moveCount) {
  for (auto& s : moveOrder_)
    if (s->Moved) s->FrameUpdate(moveCount);
}

void TDXSpriteEngine::Dead() {
  std::erase_if(drawOrder_, [](const TSprite* s) { return s->Deaded(); });
  std::erase_if(moveOrder_, [](const std::unique_ptr<TSprite>& s) { return s->Deaded(); });
}

void TDXSpriteEngine::Draw(Surface16& surface) {
  // Sprites beyond the part being drawn draw nothing there.
  const TRect area = surface.Clip();
  for (TSprite* s : drawOrder_)
    if (s->Visible && OverlapRect(s->BoundsRect(), area)) s->Draw(surface);
}

void TDXSpriteEngine::Look(const TRect& surface, std::vector<TSpriteLook>& looks) const {
  looks.clear();
  for (const TSprite* s : drawOrder_) {
    TSpriteLook look = s->Look();
    if (!s->Visible || !OverlapRect(look.Bounds, surface)) look.Image = nullptr;
    if (look.Image == nullptr) look = {};
    looks.push_back(look);
  }
}

}  // namespace dx
