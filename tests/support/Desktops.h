// Display servers beyond Xvfb, each started by the test itself and stopped by
// its process id: a real X server (Xorg with the dummy video driver) that
// changes modes as a monitor's driver does, a window manager on an X server,
// and a Wayland compositor (Weston on its X11 backend inside an Xvfb, so that
// xdotool's input into that Xvfb reaches Weston's seat and a screenshot of
// the Xvfb shows Weston's output), optionally with XWayland.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/Processes.h"
#include "support/TempDir.h"

namespace testing_support {

// Xorg on the dummy driver from a configuration of its own: the modes
// 1920x1080 (the desktop's, at start), 1024x768, 800x600 and 640x480 at the
// given depth (24 or 16). Needs to run as root.
class XorgDummy : public XServer {
 public:
  explicit XorgDummy(int depth = 24);
  ~XorgDummy() override;
  // Xorg's own log, for a failing test to show.
  std::string Log() const;

 private:
  TempDir made_;
  std::string dir_;  // made_'s, where its configuration and logs go
};

// Openbox managing an X server's screen.
class Openbox {
 public:
  explicit Openbox(const XServer& x);
  ~Openbox();
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;
  // Whether it manages the screen (it has set _NET_SUPPORTING_WM_CHECK).
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

// Weston's desktop on its X11 backend, in an Xvfb of the given size at
// depth 24, with its pixman renderer; with `xwayland`, an XWayland server
// for X clients.
class Weston {
 public:
  Weston(int width, int height, bool xwayland);
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;
  bool Running() const { return running_; }
  // Whether the compositor is still there: its process alive and its socket
  // taking a client.
  bool Alive() const;
  // The X server the compositor shows in: input and screenshots go there.
  XServer& Outer() { return x_; }
  // What a program needs to be a Wayland client of the compositor, with
  // SDL's Wayland driver.
  std::vector<std::string> WaylandEnv() const;
  // What a program needs to be an X client of XWayland.
  std::vector<std::string> XWaylandEnv() const;
  std::string Log() const;

 private:
  Xvfb x_;
  pid_t pid_ = -1;
  TempDir made_;
  std::string runtime_, socket_, xwaylandDisplay_;  // runtime_: made_'s
  bool running_ = false;
};

}  // namespace testing_support
