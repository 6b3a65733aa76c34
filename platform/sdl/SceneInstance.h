// One scene per display. The first start on a display claims it; a second
// start finds the claim, brings the running scene to the front where it can
// (or says on standard error that it runs already) and ends, without taking
// the display's mode for itself.
//
// On X11 the claim is the ownership of a selection named for the program and
// the screen ("_PROJECT3_SCENE_S0"), held by a window on a connection of the
// claim's own: the X server drops it the moment the program's connection
// goes, however the program ended, so a crashed first start never blocks the
// next. On Wayland, which has no selections a client can own, it is an flock
// on a file in XDG_RUNTIME_DIR named for the compositor's socket, which the
// kernel drops with the program's descriptors.
#pragma once

#include <string>

namespace dx {

class SceneInstance {
 public:
  SceneInstance() = default;
  ~SceneInstance();
  SceneInstance(const SceneInstance&) = delete;
  SceneInstance& operator=(const SceneInstance&) = delete;

  // Called by main once SDL's video has started, before the main window is
  // made: true when this start has the display to itself (or no display
  // kind that can tell), false when another scene runs there; then it has
  // been brought to the front or a line on standard error says so, headed
  // with `title`.
  bool Claim(const std::string& title);

 private:
  bool ClaimX11(const std::string& title);
  bool ClaimWayland(const std::string& title);
  void* display_ = nullptr;  // the claim's own X connection
  int lock_ = -1;            // the Wayland lock file, held while open
};

}  // namespace dx
