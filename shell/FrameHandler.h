// The frame handler of the main window and the threshold it writes: the
// routines TForm1 calls under its own names (DXTimer1Timer, and after a key
// or a click the overlay's preparation), and that the benchmarks and the
// generator's preview call too, so that what they time and show is the
// program's own frame.
#pragma once

#include <string>

#include "platform/DXDraw.h"
#include "platform/SpriteEngine.h"
#include "scene/SceneState.h"

namespace shell {

// Where the threshold is written, and in which size.
inline constexpr int kThresholdTextX = 708;
inline constexpr int kThresholdTextY = 6;
inline constexpr int kThresholdFontSize = 16;

// The threshold as it is written: its digits and "%".
std::string ThresholdText(const scene::SceneState& s);

// Renders the threshold's text ahead of the frames that draw it; called where
// the text changes (a key, a click that may leave the title), so that frames
// only draw what was rendered. Nothing is rendered on the title screen.
void PrepareThresholdText(dx::TDXDraw& draw, const scene::SceneState& s);

// What the frame about to be drawn shows, into the surface's look: the
// sprites as they are after their updates, and the threshold in red in the
// top right corner away from the title screen.
void FrameLook(dx::TDXDraw& draw, const dx::TDXSpriteEngine& engine, const scene::SceneState& s);

// Steps 4 to 6 of the frame: the back surface filled with black, the sprites
// drawn from bottom to top, and the texts of the look over them.
void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const dx::TFrameLook& look);
void DrawFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s);

// The whole frame of DXTimer1Timer: nothing at all while the surface cannot
// be drawn on; else the sprites moved and, where that changed what the
// screen shows, the frame drawn and presented, in the parts that changed
// (the rest of the back surface holds the frame shown last already). A
// frame that would look as the last one shown is neither composed nor
// presented: it would come out the same.
void RunFrame(dx::TDXDraw& draw, dx::TDXSpriteEngine& engine, const scene::SceneState& s,
              int lagCount);

}  // namespace shell
