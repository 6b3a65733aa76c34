// The application object in the browser, on the platform's message loop
// (platform/MessageLoop.h). There is no blocking loop: the page posts each
// event (translated to our key codes, held-button flags and frame
// coordinates), a pass runs at every animation frame while frames run, and
// a timeout wakes the loop for a timer's tick while they are paused (the
// page hidden or in the background), so that the stage timer keeps
// counting. The error box is the page's element: the loop waits while it is
// up, and the page says when it was closed.
#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <string>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/MessageLoop.h"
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

  // Shows the main window and runs the loop from the page's events, frames
  // and timeouts from now on; does not return (main's objects stay where
  // they are, and the page's event loop runs the rest).
  [[noreturn]] void Run(TForm& form);

  void Terminate() override { loop_.Terminate(); }
  void ShowException(const std::exception& e) override;

  IClock& Clock() { return clock_; }
  WebDisplay& Display() { return display_; }

  // Called by the page, through the exports of WebApplication.cpp.
  void Post(const TLoopEvent& e);
  void BoxClosed();
  void AnimationFrame();
  void Timeout();

 private:
  // After every pass and every call from the page: the end where the loop
  // was told to end, else the next animation frame or timeout.
  void Schedule();
  void End(int exitCode);

  std::string title_;
  WebClock clock_;
  WebDisplay display_;
  TMessageLoop loop_;
  TForm* form_ = nullptr;
  bool ended_ = false;
  bool framePending_ = false;
  long timeout_ = 0;  // the pending timeout's id, 0 for none
  uint64_t timeoutAt_ = 0;
};

}  // namespace dx
