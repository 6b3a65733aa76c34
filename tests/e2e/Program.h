// The real program under a test's own Xvfb, driven by xdotool.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Surface16.h"
#include "scene/SceneState.h"
#include "support/Processes.h"

namespace shell {
class TForm1;
}

namespace testing_support {

class Program {
 public:
  // Starts an X server with the given screen and the program in workdir (the
  // repository root by default, where Data1 is). The program gets SDL's dummy
  // audio driver unless env names SDL_AUDIODRIVER itself. `command` is the
  // executable with its arguments, the build's own program alone by default.
  explicit Program(const std::string& screen = "800x600x16", std::string workdir = "",
                   std::vector<std::string> env = {}, std::vector<std::string> command = {});
  // The program on a display the test started itself. `env` tells it where
  // that display is (DISPLAY, or WAYLAND_DISPLAY and XDG_RUNTIME_DIR), `x` is
  // the X server that takes xdotool's input and the screenshots (the one a
  // Wayland compositor runs in, for a compositor). `command` as above.
  Program(XServer& x, std::vector<std::string> env, std::string workdir = "",
          std::vector<std::string> command = {});
  ~Program();

  XServer& X() { return *x_; }
  // Waits for the main window to show and the first frames to be drawn.
  bool WaitForWindow(const std::string& name = "Form1", int timeoutMs = 10000);
  // Waits until the title shows the cursor at (100, 100), where the mouse is
  // then; the program takes its input from then on.
  bool WaitForTitle(Xvfb::Shot* shot = nullptr);
  void Move(int x, int y) {
    x_->XDoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
  }
  void Click(int button = 1) { x_->XDoTool({"click", std::to_string(button)}); }
  // A click as the user makes it: onto the place, time for a frame to find
  // the hot spot there, the left button.
  void ClickAt(int x, int y);
  void Key(const std::string& key) { x_->XDoTool({"key", key}); }
  // Presses Return until the error box named `name` has gone: the first press
  // can come before the box has the keyboard. Another Return reaches the main
  // window, where it does nothing.
  bool DismissBox(const std::string& name = "Project3", int timeoutMs = 5000);
  Xvfb::Shot Shot() { return x_->Screenshot(); }
  // Takes screenshots until one satisfies `matches` or timeoutMs has passed;
  // the last one taken is left in `shot`.
  bool WaitForShot(Xvfb::Shot& shot, const std::function<bool(const Xvfb::Shot&)>& matches,
                   int timeoutMs = 5000);
  std::optional<int> WaitExit(int timeoutMs) { return testing_support::WaitExit(pid_, timeoutMs); }
  bool Running() { return !exited_ && !(exited_ = WaitExit(0).has_value()); }
  std::string Output() const;
  pid_t Pid() const { return pid_; }
  // Sends a signal to the program.
  void Signal(int sig) const;
  // The program's CPU time so far (user and system), from /proc.
  double CpuSeconds() const;
  // The program's resident memory in kB (VmRSS), 0 once it is gone.
  long RssKb() const;
  // The most it has been resident so far in kB (VmHWM), 0 once it is gone.
  long PeakRssKb() const;

 private:
  void Start(std::vector<std::string> env, std::string workdir, std::vector<std::string> command);
  std::unique_ptr<Xvfb> own_;
  XServer* x_;
  pid_t pid_ = -1;
  std::string output_;
  bool exited_ = false;
};

// The frame the program should show for a scene state, composed in memory by
// the same main window on the repository's pictures. `setup` changes the
// state after start-up; `frames` frames of 16 ms are run.
dx::Surface16 ExpectedFrame(const std::function<void(scene::SceneState&)>& setup, int frames = 2);

// The same with the whole main window at hand, so that `setup` can change
// its pictures too; one frame is kept after each count of 16 ms frames in
// `after` (ascending), e.g. one for each pattern of an animation.
std::vector<dx::Surface16> ExpectedFrames(const std::function<void(shell::TForm1&)>& setup,
                                          const std::vector<int>& after);

// Pixels of a 16-bit frame and a screenshot that differ inside the rectangle
// (the screenshot's 8-bit channels compared by their top bits).
int Differences(const dx::Surface16& frame, const Xvfb::Shot& shot, const dx::TRect& area);
// Pixels of two frames that differ inside the rectangle.
int Differences(const dx::Surface16& a, const dx::Surface16& b, const dx::TRect& area);

// Where the cursor is drawn with its tip at (x, y): its 32 by 32 pixels,
// clipped to the 800 by 600 scene.
dx::TRect CursorArea(int x, int y);

// The output without the one line the program writes once it has chosen the
// face of the threshold, where "MS Sans Serif" is not installed (as on most
// machines): it names the face used instead.
std::string WithoutFaceLine(const std::string& output);

// Saves a screenshot where a failing test can leave it for a person to see.
std::string SaveShot(const Xvfb::Shot& shot, const std::string& name);

}  // namespace testing_support
