#include "sprites/MainWindow.h"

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

// The back surface's text context set for the threshold: clear brush, red,
// 16 points.
dx::TDirectDrawCanvas& ThresholdCanvas(dx::TDXDraw& draw) {
  dx::TDirectDrawCanvas& canvas = draw.Canvas();
  canvas.Brush.Style = dx::TBrushStyle::bsClear;
  canvas.Font.Color = dx::clRed;
  canvas.Font.Size = kThresholdFontSize;
  return canvas;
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

std::string ThresholdText(const scene::SceneState& s) { return std::to_string(s.Threshold) + "%"; }

void PrepareThresholdText(dx::TDXDraw& draw, const scene::SceneState& s) {
  if (s.ScreenNo == scene::kTitleScreen) return;
  dx::TDirectDrawCanvas& canvas = ThresholdCanvas(draw);
  canvas.Prepare(ThresholdText(s));
  canvas.Release();
}

void MoveSprites(dx::TDXSpriteEngine& engine, int lagCount) {
  engine.Move(lagCount);
  // No sprite is ever marked dead here, but the removal belongs to the frame.
  engine.Dead();
}

void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s) {
  draw.Fill(0);
  engine.Draw(draw.Surface());
  if (s.ScreenNo != scene::kTitleScreen) {
    dx::TDirectDrawCanvas& canvas = ThresholdCanvas(draw);
    canvas.TextOut(kThresholdTextX, kThresholdTextY, ThresholdText(s));
    canvas.Release();
  }
}

void RunFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s,
              int lagCount) {
  if (!draw.CanDraw()) return;
  MoveSprites(engine, lagCount);
  DrawFrame(draw, engine, s);
  draw.Flip();
}

}  // namespace sprites
