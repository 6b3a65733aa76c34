// The application object in the browser. There is no blocking loop: the
// page calls in with each event (translated to our key codes, held-button
// flags and frame coordinates by the page), every animation frame runs a
// pass (the periodic timers, then the frame while the page is active), and
// a timeout wakes the timers while frames are paused, so that the stage
// timer keeps counting while the page is hidden. Every handler runs to
// completion on the page's one thread; an exception that escapes one is
// shown in the error box and the page goes on.
#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <string>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Input.h"
#include "platform/Timers.h"
#include "platform/web/WebDisplay.h"

namespace dx {

// The page's clock: performance.now(), whole milliseconds.
class WebClock : public IClock {
 public:
  uint64_t NowMs() override { return uint64_t(emscripten_performance_now()); }
};

class WebApplication : public IApplication {
 public:
  explicit WebApplication(const std::string& programPath);

  // Builds the main window. When building fails, shows the "Application
  // Error" box, the page says the program ended with code 1, and false.
  bool CreateForm(const std::function<void()>& build);

  // Shows the main window and hands the page's events, frames and timers to
  // it from now on; does not return (the page's event loop runs the rest).
  [[noreturn]] void Run(TForm& form);

  void Terminate() override { terminated_ = true; }
  void ShowException(const std::exception& e) override;

  IClock& Clock() { return clock_; }
  WebDisplay& Display() { return display_; }

  // Called by the page, through the exports of WebApplication.cpp.
  void KeyDown(int key, TShiftState shift);
  void MouseMove(int x, int y, TShiftState shift);
  void MouseDown(TMouseButton button, int x, int y, TShiftState shift);
  void SetActive(bool active);
  void AnimationFrame();
  void TimerDue();

 private:
  template <class F>
  void Guarded(F&& handler);
  // After every call from the page: the end where the program was told to
  // end, else the next animation frame or timer wake-up asked for.
  void Schedule();
  void End(int exitCode);

  std::string title_;
  WebClock clock_;
  WebDisplay display_;
  TForm* form_ = nullptr;
  bool terminated_ = false;
  bool ended_ = false;
  bool active_ = false;
  bool framePending_ = false;
  long timeout_ = 0;  // the pending timer wake-up, 0 for none
  double timeoutDue_ = 0;
};

}  // namespace dx
