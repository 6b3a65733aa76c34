/*
 * Creates the scene's sprites and carries a frame from movement to the screen. CreateSprites fills
 * the engine from a table and returns references to what it made. RunFrame moves the sprites,
 * records them and the threshold text in the surface's look, and passes FlipLook a callback that
 * paints from that look. Its result tells whether the surface could be drawn on, and NextChange
 * takes such a flag to choose between 0 and the engine's own answer.
 */
#include "sprites/MainWindow.h"

#include "sprites/SpriteTables.h"

namespace sprites {

namespace {

template <class Kind>
Kind& Create(dx::TDXSpriteEngine& engine, const dx::TDXImageList& images,
             const FirstSprite& first) {
  Kind& sprite = engine.Create<Kind>();
  const dx::TPictureCollectionItem& item = images[first.Item];
  // The sprite keeps a pointer to the item, so the image list must outlive the sprites and its
  // items must stay in place.
  sprite.Image = &item;
  sprite.X = first.At.X;
  sprite.Y = first.At.Y;
  sprite.Width = item.Width();
  sprite.Height = item.Height();
  return sprite;
}

// The threshold as a frame writes it: red, 16 points, at its place.
dx::TTextLook ThresholdLook(const scene::SceneState& s) {
  return {kThresholdTextX, kThresholdTextY, ThresholdText(s), dx::clRed, kThresholdFontSize};
}

// The back surface's text context set for a text: clear brush, its colour and
// size.
dx::TDirectDrawCanvas& CanvasFor(dx::TDXDraw& draw, const dx::TTextLook& text) {
  dx::TDirectDrawCanvas& canvas = draw.Canvas();
  canvas.Brush.Style = dx::TBrushStyle::bsClear;
  canvas.Font.Color = text.Color;
  canvas.Font.Size = text.Size;
  return canvas;
}

}  // namespace

// Created in the table's order whatever the order of the members below: the
// creation order is the draw order.
SceneSprites CreateSprites(dx::TDXSpriteEngine& engine, const dx::TDXImageList& images) {
  // Each of the six kinds must appear in kFirstSprites, since the return dereferences all six
  // pointers. If a kind appeared twice, both sprites would be created but the result would refer
  // to the later one.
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
  const dx::TTextLook text = ThresholdLook(s);
  dx::TDirectDrawCanvas& canvas = CanvasFor(draw, text);
  canvas.Prepare(text.Text);
  canvas.Release();
}

void MoveSprites(dx::TDXSpriteEngine& engine, int lagCount) {
  engine.Move(lagCount);
  // No sprite is ever marked dead here, but the removal belongs to the frame.
  engine.Dead();
}

void FrameLook(dx::TDXDraw& draw, const dx::TDXSpriteEngine& engine, const scene::SceneState& s) {
  dx::TFrameLook& look = draw.Look();
  engine.Look(draw.Surface().ClientRect(), look.Sprites);
  look.Texts.clear();
  if (s.ScreenNo != scene::kTitleScreen) look.Texts.push_back(ThresholdLook(s));
}

void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const dx::TFrameLook& look) {
  // Later steps cover earlier ones, so the texts come last and no sprite can hide them.
  draw.Fill(0);
  engine.Draw(draw.Surface());
  for (const dx::TTextLook& text : look.Texts) {
    dx::TDirectDrawCanvas& canvas = CanvasFor(draw, text);
    canvas.TextOut(text.X, text.Y, text.Text);
    canvas.Release();
  }
}

void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s) {
  FrameLook(draw, engine, s);
  DrawFrame(draw, engine, draw.Look());
}

bool RunFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s,
              int lagCount) {
  // Returning here also skips the move, so the sprites stand still while the surface cannot be
  // drawn on.
  if (!draw.CanDraw()) return false;
  MoveSprites(engine, lagCount);
  // Taken after the move, so the look holds the new positions.
  FrameLook(draw, engine, s);
  draw.FlipLook([&] { DrawFrame(draw, engine, draw.Look()); });
  return true;
}

std::optional<int> NextChange(const dx::TDXSpriteEngine& engine, bool drawn) {
  // Without a drawn frame the engine is not asked and the answer is 0; an empty result can only
  // come from the engine.
  if (!drawn) return 0;
  return engine.NextChange();
}

}  // namespace sprites
