// The main window as the message loop sees it: the components it drives
// (the drawing surface that takes the mouse and is initialised at the first
// show, the frame timer, the periodic timers) and the window's own events.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

  // A pass of the message loop after it handled its events (`handled`: at
  // least one): the timers polled, then the frame run where one is due; what
  // an event or a tick changed shows at that frame. Each handler is called
  // through `guarded`, which keeps what it throws from the loop.
  template <class Guarded>
  void Idle(bool appActive, bool handled, bool& terminated, Guarded&& guarded) {
    for (TTimer* t : Timers)
      if (!terminated) guarded([&] { handled = t->Poll() || handled; });
    if (FrameTimer == nullptr || terminated) return;
    if (handled) FrameTimer->Invalidate();
    guarded([&] { FrameTimer->Idle(appActive); });
  }

  // When the message loop has something to do without any event: the next
  // frame that can show something new, or the next tick of a timer; nothing
  // while only an event can wake it.
  std::optional<uint64_t> NextDue(bool appActive) const {
    std::optional<uint64_t> next = FrameTimer ? FrameTimer->NextDue(appActive) : std::nullopt;
    for (const TTimer* t : Timers)
      if (const std::optional<uint64_t> due = t->NextDue(); due && (!next || *due < *next))
        next = due;
    return next;
  }
};

}  // namespace dx
