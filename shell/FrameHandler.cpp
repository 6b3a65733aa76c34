/*
 * Builds each frame in two steps, first a description of what will show and then the painting of
 * it. RunFrame moves the sprites, has FrameLook fill the look that the surface holds, and hands
 * FlipLook a callback that paints from that same look. PrepareThresholdText goes through the same
 * ThresholdLook and CanvasFor as the painting, so the text rendered ahead matches the one drawn.
 */
#include "shell/FrameHandler.h"

#include "sprites/SceneSprites.h"

namespace shell {

namespace {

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

// At the start-up threshold of 20 this gives "20%".
std::string ThresholdText(const scene::SceneState& s) { return std::to_string(s.Threshold) + "%"; }

void PrepareThresholdText(dx::TDXDraw& draw, const scene::SceneState& s) {
  if (s.ScreenNo == scene::kTitleScreen) return;
  const dx::TTextLook text = ThresholdLook(s);
  dx::TDirectDrawCanvas& canvas = CanvasFor(draw, text);
  canvas.Prepare(text.Text);
  canvas.Release();
}

void FrameLook(dx::TDXDraw& draw, const dx::TDXSpriteEngine& engine, const scene::SceneState& s) {
  dx::TFrameLook& look = draw.Look();
  engine.Look(draw.Surface().ClientRect(), look.Sprites);
  // The look is kept between frames, so without this the threshold would be added again after the
  // earlier ones.
  look.Texts.clear();
  if (s.ScreenNo != scene::kTitleScreen) look.Texts.push_back(ThresholdLook(s));
}

void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const dx::TFrameLook& look) {
  draw.Fill(0);
  engine.Draw(draw.Surface());
  for (const dx::TTextLook& text : look.Texts) {
    dx::TDirectDrawCanvas& canvas = CanvasFor(draw, text);
    canvas.TextOut(text.X, text.Y, text.Text);
    canvas.Release();
  }
}

// Neither moves the sprites nor presents the result; it refreshes the look and paints it.
void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s) {
  FrameLook(draw, engine, s);
  DrawFrame(draw, engine, draw.Look());
}

void RunFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s,
              int lagCount) {
  if (!draw.CanDraw()) return;
  sprites::MoveSprites(engine, lagCount);
  FrameLook(draw, engine, s);
  draw.FlipLook([&] { DrawFrame(draw, engine, draw.Look()); });
}

}  // namespace shell
