// The nineteen pictures, each drawn by a function of its own from fixed
// numbers. Pictures drawn over a background that is always beneath them mix
// their soft edges with it, so they take it as an argument.
#pragma once

#include "assets/Draw.h"

namespace assets {

// The title screen (TitleScreen.cpp).
Image MakeFon24();
Image MakeStart(const Image& fon24);
// The title screen's arched door, shut, with light at its edge.
Image MakeTitleDoor(const Image& fon24);

// On every screen (Controls.cpp).
// The plate in the top right corner, from `left` on, into a background
// before it is dithered: the threshold's on the room, a short piece beneath
// the close button on the title.
void DrawPlate(Image& background, int left);
// The red close button, with the plate's pixels of the room in its left
// columns.
Image MakeClose(const Image& fon3);
// The arrow's tip is pixel (0, 0): the sprite's place is the mouse position.
Image MakeCursor(bool active);

// The room of the main scene and the closing screen (Room.cpp).
Image MakeFon3();
enum class Beyond { Warm, Night, Bright };

struct DoorPose {
  double degrees;  // how far the leaf has swung away from the viewer
  Beyond beyond;   // what the opening shows behind it
  double light;    // 0 dim to 1 full
};

// A door of the main scene in its painted casing: the leaf hangs on the right
// and swings away, showing what lies beyond; `key` is its item's colour key.
Image MakeRoomDoor(const DoorPose& pose, bool knobHalo, bool titleSign, Rgb key, const Image& fon3);

// The main pictures (MainPictures.cpp).
enum class MainKind { Basis0, Basis2, Basis5, Hum, Wind, Chime };
Image MakeMain(MainKind kind, double phase, Rgb key, const Image& fon3);

// The pop-ups (PopUps.cpp).
Image MakeB16(const Image& fon3);
Image MakeB10(const Image& fon3);

}  // namespace assets
