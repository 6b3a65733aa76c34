// The scene as the main window builds it, without the window: a SceneHost
// with the scene state, twenty synthetic image items, the wave list on a
// recording sound device, the stage timer on a fake clock, a drawing surface
// on an in-memory display, and the six sprites created by the program's own
// start-up routine. Tests drive it with the same inputs the window gets, into
// the same routines: mouse moves and presses, frames, stage-timer ticks, F1
// and F2.
//
// Every pattern of every item is painted in a colour of its own, so SeenAt
// tells from a pixel of the back surface which item and pattern lies on top.
//
// Core-level support: the platform core and the scene library, nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ImageList.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "platform/SpriteEngine.h"
#include "platform/Surface16.h"
#include "platform/Timers.h"
#include "scene/Actions.h"
#include "scene/SceneState.h"
#include "sprites/SceneHost.h"
#include "sprites/SceneSprites.h"
#include "sprites/SpriteTables.h"
#include "sprites/Sprites.h"
#include "support/FakeClock.h"
#include "support/MemoryDevices.h"
#include "support/RecordingSoundDevice.h"

namespace testing_support {

// ---------------------------------------------------------------------------
// Synthetic pictures (SceneFixture.cpp; platform core only)

// The colour pattern `pattern` of `item` is painted in. No two (item, pattern)
// pairs share a 16-bit value, and none is a colour key.
dx::TColor PatternColor(int item, int pattern);

// The twenty items with the sizes, patterns and colour keys of the main
// window's list; the display copies made. Item 13 is the 50 by 50 black blank
// with black as its key, as stored in the program. Sprites only read their
// items, so fixtures share one list; a test that changes an item makes its own.
const dx::TDXImageList& SharedSceneImages();
dx::TDXImageList MakeSceneImages();

// A picture of `width` by `height` whose cells of the item's pattern size are
// each painted in their own PatternColor.
dx::TPicture MakeItemPicture(int item, int width, int height, int patternWidth, int patternHeight);

// What a pixel of the back surface shows.
struct Seen {
  int item = -1;  // -1: nothing of ours (black)
  int pattern = -1;
  bool operator==(const Seen&) const = default;
};
Seen SeenAt(const dx::Surface16& surface, int x, int y);
std::ostream& operator<<(std::ostream& os, const Seen& seen);

// The sound device's records.
inline std::string Stop(int waveItem) { return "stop " + std::to_string(waveItem); }
inline std::string Loop(int waveItem) { return "loop " + std::to_string(waveItem); }

// ---------------------------------------------------------------------------
// The scene

class SceneFixture : public sprites::SceneHost {
 public:
  static constexpr int kFrameMs = 16;

  explicit SceneFixture(const dx::TDXImageList& imageList = SharedSceneImages());
  SceneFixture(const SceneFixture&) = delete;
  SceneFixture& operator=(const SceneFixture&) = delete;

  scene::SceneState& State() override { return state; }
  const dx::TDXImageList& ImageList() const override { return images; }

  // --- inputs, as the main window passes them on

  void MoveMouse(int x, int y) { scene::DXDraw1MouseMove(state, x, y); }
  // A press on whatever HotSpot the last frame left.
  void Press(dx::TShiftState shift = dx::ssLeft) { scene::DXDraw1MouseDown(state, devices, shift); }
  // A press where the cursor stands on `code`, without a frame.
  void Click(int32_t code, dx::TShiftState shift = dx::ssLeft) {
    state.HotSpot = code;
    Press(shift);
  }
  // Move, let a frame find the hot spot, press.
  void ClickAt(int x, int y, dx::TShiftState shift = dx::ssLeft) {
    MoveMouse(x, y);
    Frame();
    Press(shift);
  }
  // A frame `ms` after the last one, through the frame timer.
  void Frame(uint64_t ms = kFrameMs) {
    frameClock.Advance(ms);
    DXTimer1.Idle(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Time passing for the stage timer (its clock is not the frames'), which
  // ticks if a period ends in it.
  void Wait(uint64_t ms) {
    clock.Advance(ms);
    Timer1.Poll();
  }
  void Tick() { Wait(1000); }
  // The main window's F1 and F2.
  void F1() { scene::ThresholdKey(state, dx::VK_F1); }
  void F2() { scene::ThresholdKey(state, dx::VK_F2); }

  // --- what to look at

  const dx::TPictureCollectionItem* Item(int item) const { return &images[item]; }
  Seen At(int x, int y) { return SeenAt(DXDraw1.Surface(), x, y); }
  const std::vector<std::string>& Sounds() const { return sound->calls; }

  scene::SceneState state;
  const dx::TDXImageList& images;
  FakeClock clock;  // the stage timer's
  dx::TTimer Timer1;
  FakeClock frameClock;
  dx::TDXTimer DXTimer1;
  dx::TDXSound DXSound1;
  RecordingSoundDevice* sound = nullptr;  // owned by DXSound1
  std::vector<std::vector<uint8_t>> waveFiles;
  dx::TDXWaveList DXWaveList1;
  int closes = 0;  // calls of CloseMainWindow
  scene::SceneDevices devices;
  MemoryDisplay display;
  RecordingText text;
  dx::TDXDraw DXDraw1;
  dx::TDXSpriteEngine engine;
  sprites::SceneSprites created;

  sprites::TCur& cur;
  sprites::TPlay& play;
  sprites::TThing& thing;
  sprites::TDoor& door;
  sprites::TMenu& menu;
  sprites::TBag& bag;
};

}  // namespace testing_support
