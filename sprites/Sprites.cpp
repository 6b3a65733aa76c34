#include "sprites/Sprites.h"

#include "scene/HotSpots.h"
#include "scene/SceneState.h"
#include "sprites/SceneHost.h"
#include "sprites/SpriteTables.h"

namespace sprites {

namespace {

using scene::SceneState;

bool HasStageEntry(int32_t stage) { return stage >= 0 && stage < scene::kStageCount; }

SceneState& StateOf(const dx::TSprite& sprite) { return HostOf(sprite).State(); }

void Show(dx::TImageSprite& sprite, ImageItem item) {
  sprite.Image = &HostOf(sprite).ImageList()[item];
}

void MoveTo(dx::TImageSprite& sprite, Place place) {
  sprite.X = place.X;
  sprite.Y = place.Y;
}

// The common ending: the size of one pattern of the picture now shown.
void FitToPicture(dx::TImageSprite& sprite) {
  if (sprite.Image == nullptr) return;
  sprite.Width = sprite.Image->Width();
  sprite.Height = sprite.Image->Height();
}

// Set at every frame, so a new picture plays with its own pattern count from
// the position the previous one left.
void Animate(dx::TImageSprite& sprite, bool looped) {
  sprite.AnimCount = sprite.Image != nullptr ? sprite.Image->PatternCount() : 0;
  sprite.AnimLooped = looped;
  sprite.AnimSpeed = kAnimSpeed;
}

}  // namespace

void TBag::FrameUpdate(int moveCount) {
  TImageSprite::FrameUpdate(moveCount);
  const SceneState& s = StateOf(*this);
  if (s.ScreenNo == scene::kTitleScreen)
    Show(*this, kFon24);
  else if (s.ScreenNo == scene::kMainScene || s.ScreenNo == scene::kClosingScreen)
    Show(*this, kFon3);
  FitToPicture(*this);
}

void TPlay::FrameUpdate(int moveCount) {
  TImageSprite::FrameUpdate(moveCount);
  const SceneState& s = StateOf(*this);
  if (s.ScreenNo == scene::kTitleScreen) {
    Show(*this, kStart);
    MoveTo(*this, kStartButtonPlace);
  } else if (s.ScreenNo == scene::kMainScene || s.ScreenNo == scene::kClosingScreen) {
    if (HasStageEntry(s.Stage)) Show(*this, kPlayByStage[size_t(s.Stage)]);
    MoveTo(*this, kMainPicturePlace);
  }
  FitToPicture(*this);
  Animate(*this, true);
}

void TDoor::FrameUpdate(int moveCount) {
  TImageSprite::FrameUpdate(moveCount);
  const SceneState& s = StateOf(*this);
  if (s.ScreenNo == scene::kTitleScreen) {
    Show(*this, kDoorTitle);
  } else if (s.ScreenNo == scene::kMainScene) {
    if (HasStageEntry(s.Stage)) Show(*this, kDoorByStage[size_t(s.Stage)]);
  } else if (s.ScreenNo == scene::kClosingScreen) {
    Show(*this, kDoorClosing);
  }
  FitToPicture(*this);
  Animate(*this, false);
}

// Without a pop-up the blank picture stays where the last pop-up was; it
// draws nothing there.
void TThing::FrameUpdate(int moveCount) {
  TImageSprite::FrameUpdate(moveCount);
  const SceneState& s = StateOf(*this);
  if (s.ScreenNo == scene::kMainScene && s.Stage == scene::kStageDoorOpens &&
      s.Ticks == scene::kTicksPopUp) {
    Show(*this, kPopUpStage1);
    MoveTo(*this, kPopUpStage1Place);
  } else if (s.ScreenNo == scene::kMainScene && s.Stage == scene::kStageRunOut) {
    Show(*this, kPopUpStage7);
    MoveTo(*this, kPopUpStage7Place);
  } else {
    Show(*this, kBlank);
  }
  FitToPicture(*this);
}

// The size stays the one given at creation, so the active picture is drawn
// scaled to the normal one's size. HotSpot always describes the place where
// the cursor is drawn in this frame; the next press acts on it.
void TCur::FrameUpdate(int moveCount) {
  TImageSprite::FrameUpdate(moveCount);
  SceneState& s = StateOf(*this);
  X = s.MouseX;
  Y = s.MouseY;
  const int32_t code = scene::FindHotSpot(s, X, Y);
  if (code != scene::kNoHotSpot) {
    Show(*this, kCursorOver);
    s.HotSpot = code;
  } else {
    Show(*this, kCursor);
    s.HotSpot = scene::kNoHotSpot;
  }
}

}  // namespace sprites
