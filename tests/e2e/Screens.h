// The scene as it shows on a screen of any size: where it is, the picture it
// must show there (the frame composed in memory, scaled as the display
// scales it), and a player that moves, clicks and looks in the scene's own
// coordinates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "platform/Scaling.h"
#include "scene/SceneState.h"

namespace testing_support {

// Where the scene's 800x600 picture shows on a screenshot.
struct Placement {
  int x = 0, y = 0, w = 800, h = 600;
  // Where the program shows it on a screen of that size.
  static Placement On(int screenWidth, int screenHeight);
};

// What a screenshot must show of a frame placed at `at`: the frame widened
// to 8 bits a channel and, where the placement is not its size, scaled by
// the program's scaler; black around it.
class ExpectedScreen {
 public:
  ExpectedScreen(const dx::Surface16& frame, const Placement& at);
  // Pixel for pixel; the bars around the scene must be black too.
  bool Matches(const XServer::Shot& shot) const { return Differences(shot).count == 0; }
  // The pixels that differ, and the rectangle around them, for a failure to
  // say where to look.
  struct Difference {
    long count = 0;
    dx::TRect around;
  };
  Difference Differences(const XServer::Shot& shot, bool all = false) const;
  // As a screenshot of the given size would show it.
  XServer::Shot AsShot(int width, int height) const;

 private:
  Placement at_;
  std::vector<uint32_t> pixels_;  // 0x00RRGGBB, at_.w by at_.h
};

// Moves, clicks and views in the scene's coordinates, mapped to where the
// screen shows the scene.
class Player {
 public:
  Player(Program& p, const Placement& at) : p_(p), at_(at) {}

  void MoveTo(int x, int y);
  // Moves onto (x, y), lets a frame find the hot spot there, and clicks.
  void ClickAt(int x, int y);
  // Waits until the screen shows one of the frames the main window composes
  // for the state `setup` makes, after each count of 16 ms frames in
  // `frames`, with the pointer where it is now.
  bool WaitForView(const std::string& name, const std::function<void(scene::SceneState&)>& setup,
                   const std::vector<int>& frames = {2}, int timeoutMs = 8000);
  // The title with the cursor at (100, 100). The first motions right after
  // the window is shown can be lost, so it moves until the cursor is seen.
  bool WaitForTitle(const std::string& name);
  // The same for any view with the cursor at (x, y): for a window that may
  // still be on its way to its place when the pointer moves.
  bool MoveUntilSeen(const std::string& name, int x, int y,
                     const std::function<void(scene::SceneState&)>& setup,
                     const std::vector<int>& frames = {2});
  // The threshold the scene shows, as F1 and F2 have set it; every view is
  // composed with it unless its setup says otherwise.
  void SetThreshold(int threshold) { threshold_ = threshold; }
  // The screen position over scene pixel (x, y).
  int ScreenX(int x) const;
  int ScreenY(int y) const;

 private:
  Program& p_;
  Placement at_;
  int x_ = 0, y_ = 0;
  int threshold_ = scene::kStartThreshold;
};

// The frames of stage 4's animation: one in the middle of each of its six
// patterns (the first frame only sets the speed, each later one moves 0.08).
extern const std::vector<int> kSixPatterns;

void InMainScene(scene::SceneState& s);
// Stage 4, where "o" loops, with the stage timer counting.
void InSoundStage(scene::SceneState& s);
// From the title through the door's pop-up and stage 2 to stage 4.
bool PlayToSoundStage(Player& play, const std::string& name);
// The same with the threshold first raised to its highest with F1, so that
// stage 4 lasts for minutes.
bool PlayToLastingSoundStage(Program& p, Player& play, const std::string& name);

}  // namespace testing_support
