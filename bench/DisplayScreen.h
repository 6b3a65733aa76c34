// The display (dx::SdlDisplay) open in full screen on an Xvfb of its own, at
// depth 24, for the benchmarks of its presents; and the wait for the X
// server to have done with everything sent to it, so that a present's time
// includes the server's side.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlVideo.h"
#include "support/Processes.h"

namespace bench {

inline void Sync(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    XSync(info.info.x11.display, False);
}

struct DisplayScreen {
  // size like "1920x1080".
  explicit DisplayScreen(const std::string& size) : x(size + "x24") {
    setenv("DISPLAY", x.Display().c_str(), 1);
    std::string why;
    if (!dx::StartVideo("Project3", why)) return;
    display = std::make_unique<dx::SdlDisplay>();
    display->ShowWindow("Form1", 800, 600);
    display->Open(800, 600, 16, true);
    ready = display->Restore();
  }
  ~DisplayScreen() {
    display.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  testing_support::Xvfb x;
  std::unique_ptr<dx::SdlDisplay> display;
  bool ready = false;
};

}  // namespace bench
