// The message loop's policy, without a system library: one pass takes the
// events the backend has queued since the last pass to the main window's
// handlers, polls the timers, runs the frame timer when a frame is due, and
// says how long the backend may wait before the next pass. A backend only
// waits, translates its system's events into TLoopEvent and handles its own
// window management. SDL calls Pass in a loop and waits for an event or for
// MsUntilDue; a browser calls Pass once an animation frame.
//
// Every handler runs to completion on the one thread; an exception that
// escapes one is shown in the error box (TForm::Application) and the loop
// goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/Form.h"
#include "platform/Input.h"
#include "platform/Ports.h"

namespace dx {

// An event as the backend translated it: our key codes, held-button flags
// and the frame's own coordinates.
struct TLoopEvent {
  enum class Kind {
    KeyDown,     // Key, Shift
    MouseMove,   // Shift, X, Y
    MouseDown,   // Button, Shift, X, Y
    Activate,    // the application became the active one
    Deactivate,  // another application became the active one
    Close,       // the main window is closed
    Quit,        // the system asks the program to end
  };
  Kind kind = Kind::Quit;
  int Key = 0;
  TShiftState Shift = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  int X = 0, Y = 0;
};

// An error box: caption and text, shown modally, one at a time.
struct TErrorBox {
  std::string Caption;
  std::string Text;
};

class TMessageLoop {
 public:
  // How a pass paces frames and waits; the backend knows the display.
  struct Pacing {
    // The longest wait while no frame is due, where the backend must wake now
    // and then all the same; -1: none.
    int LongestWaitMs = -1;
    // Until the display's next refresh, for a frame that showed nothing.
    std::function<int()> MsToNextRefresh = [] { return 16; };
  };

  explicit TMessageLoop(IClock& clock) : clock_(clock) {}
  TMessageLoop(IClock& clock, Pacing pacing) : clock_(clock), pacing_(std::move(pacing)) {}

  // Queues an event for the next pass.
  void Post(const TLoopEvent& e) { queue_.push_back(e); }

  // One pass: the queued events in order, then every timer, then a frame if
  // one is due and frames run (the frame timer wants them: enabled, and the
  // application active where it runs only then). Nothing while an error box
  // is up or once the loop was told to end.
  void Pass(TForm& form);

  // How long the backend may wait for an event before the next pass: 0 when
  // the next pass has work at once; else until the first of a due frame, a
  // timer's tick and the longest wait; -1 where only an event can bring
  // work. A frame is due where it can show something new: after an event or
  // a tick, or at the frame timer's next change (TDXTimer::NextDue); between
  // those the loop sleeps. Every backend's wait, and the pacing of its
  // frames, follows from this one function.
  int MsUntilDue(const TForm& form) const;

  // Something the backend handled itself (the window's surfaces lost, its
  // size) changes what the next frame shows: the next pass runs one.
  void Invalidate(TForm& form) {
    if (form.FrameTimer != nullptr) form.FrameTimer->Invalidate();
  }

  // Ends the loop after the current handler: no handler of the pass runs
  // after it.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Activation as the backend found it (at the first show), applied at once:
  // the frame timer's clock restarts on activation, and the window's
  // OnActivate is told.
  void SetActive(TForm& form, bool active);
  bool Active() const { return active_; }

  // The error box. ShowBox puts it up and hands it to OnBox: a backend that
  // shows boxes modally (SDL) returns when the user has closed it and calls
  // CloseBox before that; one that cannot wait (a browser) returns at once
  // and calls CloseBox when the user closes it. While a box is up no pass
  // runs anything; boxes that come meanwhile wait their turn.
  std::function<void(const TErrorBox& box)> OnBox;
  void ShowBox(TErrorBox box);
  void CloseBox();
  bool BoxUp() const { return boxUp_; }

  // Builds the main window; what escapes is shown in the "Application Error"
  // box, its module named by the application's title. False when it failed.
  bool CreateForm(const std::function<void()>& build, const std::string& title);

  // Runs a handler; what escapes it is shown in the application's box.
  template <class F>
  bool Guarded(TForm& form, F&& handler) {
    try {
      handler();
      return true;
    } catch (...) {
      form.Application.ShowCurrentException();
      return false;
    }
  }

 private:
  void Dispatch(TForm& form, const TLoopEvent& e);
  // When the next pass has work without an event, or nothing.
  std::optional<uint64_t> NextDue(const TForm& form) const;
  bool FramesRun(const TForm& form) const;
  void ShowNextBox();

  IClock& clock_;
  Pacing pacing_;
  std::deque<TLoopEvent> queue_;
  std::deque<TErrorBox> boxes_;
  bool boxUp_ = false;
  bool showing_ = false;  // inside ShowNextBox
  bool terminated_ = false;
  bool active_ = false;
  // When the next frame is due: at once after a frame that was presented
  // (its present waited for the display), at the next refresh after one
  // that showed nothing.
  uint64_t frameDue_ = 0;
};

}  // namespace dx
