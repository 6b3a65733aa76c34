// The scene in the real main window, TForm1 on the in-memory ports: the
// twenty image items read from synthetic pictures, the wave list on a
// recording sound device, the stage timer on a fake clock, the drawing
// surface on an in-memory display. Tests drive it with the inputs the
// window gets, into its own handlers: mouse moves and presses, frames,
// stage-timer ticks, F1 and F2.
//
// Every pattern of every item is painted in a colour of its own, so SeenAt
// tells from a pixel of the back surface which item and pattern lies on top.
//
// Core-level support: the platform core, the scene and the window's
// library, nothing of SDL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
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
#include "shell/Unit3.h"
#include "sprites/SpriteTables.h"
#include "sprites/Sprites.h"
#include "support/FakeClock.h"
#include "support/MemoryDevices.h"
#include "support/RecordingSoundDevice.h"
#include "support/TempDir.h"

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

// Writes the pictures of the list's file items as 24-bit bitmaps under
// folder/Data1, by the names of the picture table.
void WritePictureFolder(const dx::TDXImageList& images, const std::filesystem::path& folder);

// ---------------------------------------------------------------------------
// The scene

class SceneFixture {
 public:
  static constexpr int kFrameMs = 16;

  // The main window built on the pictures of `imageList`, read from a
  // folder of them as start-up reads the real ones (the shared list's is
  // written once a process).
  explicit SceneFixture(const dx::TDXImageList& imageList = SharedSceneImages());
  SceneFixture(const SceneFixture&) = delete;
  SceneFixture& operator=(const SceneFixture&) = delete;

  // --- inputs, as the message loop passes them to the window

  void MoveMouse(int x, int y) { form.DXDraw1MouseMove(0, x, y); }
  // A press on whatever HotSpot the last frame left.
  void Press(dx::TShiftState shift = dx::ssLeft) {
    form.DXDraw1MouseDown(dx::TMouseButton::mbLeft, shift, state.MouseX, state.MouseY);
  }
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
  // A frame `ms` after the last one, as the frame timer calls the handler
  // (at least 1 ms). The stage timer's clock does not move with it.
  void Frame(uint64_t ms = kFrameMs) { form.DXTimer1Timer(int(std::max<uint64_t>(ms, 1))); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Time passing for the stage timer, which ticks if a period ends in it.
  void Wait(uint64_t ms) {
    clock.Advance(ms);
    Timer1.Poll();
  }
  void Tick() { Wait(1000); }
  // The main window's F1 and F2.
  void F1() { Key(dx::VK_F1); }
  void F2() { Key(dx::VK_F2); }

  // --- what to look at

  const dx::TPictureCollectionItem* Item(int item) const { return &images[item]; }
  Seen At(int x, int y) { return SeenAt(DXDraw1.Surface(), x, y); }
  const std::vector<std::string>& Sounds() const { return sound->calls; }

 private:
  void Key(int key) { form.FormKeyDown(key, 0); }
  std::unique_ptr<shell::TForm1> Build(const dx::TDXImageList& imageList);
  std::unique_ptr<TempDir> ownFolder_;  // for a list of the test's own

 public:
  RecordingApplication app;
  MemoryDisplay display;
  RecordingText text;
  FakeClock clock;                        // the stage timer's
  RecordingSoundDevice* sound = nullptr;  // owned by the window's DXSound1
  std::unique_ptr<shell::TForm1> window;
  shell::TForm1& form;

  scene::SceneState& state;
  const dx::TDXImageList& images;
  dx::TTimer& Timer1;
  dx::TDXWaveList& DXWaveList1;
  dx::TDXDraw& DXDraw1;
  dx::TDXSpriteEngine& engine;
  const int& closes;  // the window closed (CloseMainWindow)

  sprites::TCur& cur;
  sprites::TPlay& play;
  sprites::TThing& thing;
  sprites::TDoor& door;
  sprites::TMenu& menu;
  sprites::TBag& bag;
};

}  // namespace testing_support
