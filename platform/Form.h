// The main window as the message loop sees it: the components it drives
// (the drawing surface that takes the mouse and is initialised at the first
// show, the frame timer, the periodic timers) and the window's own events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DXDraw.h"
#include "Input.h"
#include "Ports.h"
#include "SpriteEngine.h"
#include "Timers.h"

namespace dx {

class TForm {
 public:
  explicit TForm(IApplication& application) : Application(application) {}
  virtual ~TForm() = default;

  IApplication& Application;
  std::string Caption;
  TKeyEvent OnKeyDown;
  // Activation (true) and deactivation (false) of the application.
  std::function<void(bool active)> OnActivate;

  TDXDraw* DrawingSurface = nullptr;
  TDXTimer* FrameTimer = nullptr;
  std::vector<TTimer*> Timers;

  // Closing the main window ends the program; nothing asks to confirm.
  void Close() { Application.Terminate(); }
};

}  // namespace dx
