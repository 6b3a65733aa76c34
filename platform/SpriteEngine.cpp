#include "SpriteEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dx {

TRect TSprite::BoundsRect() const {
  const int x = int(std::trunc(X)), y = int(std::trunc(Y));
  return {x, y, x + Width, y + Height};
}

namespace {

// A position within a millionth of a pattern of a whole number is on it. A
// frame's step is rounded (0.005 has no exact binary form), so the sum of
// many short steps and of one long step of the same length differ in the
// last bits; without this, whether a frame that lands exactly on a pattern
// boundary shows the next pattern would depend on how the time was cut into
// frames. Positions the program reaches (whole milliseconds at 0.005) lie
// 0.005 apart, far from the tolerance.
constexpr double kOnBoundary = 1e-6;

double Advanced(double position, double speed, int moveCount) {
  const double to = position + speed * moveCount;
  const double whole = std::round(to);
  return std::abs(to - whole) <= kOnBoundary ? whole : to;
}

}  // namespace

void TImageSprite::FrameUpdate(int moveCount) {
  AnimPos = Advanced(AnimPos, AnimSpeed, moveCount);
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

std::optional<int> TImageSprite::NextChange() const {
  const bool inRange = AnimCount > 0 ? AnimPos >= 0 && AnimPos < AnimCount : AnimPos == 0;
  // Out of range, the next update brings the position back.
  if (!inRange) return 1;
  if (AnimSpeed == 0 || !std::isfinite(AnimSpeed) || AnimCount <= 0) return std::nullopt;
  if (AnimLooped && AnimCount == 1) return std::nullopt;
  // Found with the update's own arithmetic, so that the answer is what the
  // update will do; the whole number reached grows with the move count.
  const double from = std::floor(AnimPos);
  const auto crosses = [&](int moveCount) {
    return std::floor(Advanced(AnimPos, AnimSpeed, moveCount)) != from;
  };
  int high = INT32_MAX;
  if (!crosses(high)) return std::nullopt;
  int low = 1;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (crosses(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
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

std::optional<int> TDXSpriteEngine::NextChange() const {
  std::optional<int> next;
  for (const auto& s : moveOrder_)
    if (s->Moved)
      if (const std::optional<int> n = s->NextChange(); n && (!next || *n < *next)) next = n;
  return next;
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
