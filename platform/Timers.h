// The frame timer and the periodic stage timer. Neither runs on a thread of
// its own: the message loop calls them between events, so their handlers run
// on the one user-interface thread like every other handler. Time comes from
// an IClock (Ports.h), so tests drive it by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Ports.h"

namespace dx {

// OnTimer is called with LagCount the whole milliseconds since the previous
// frame, at least 1. With ActiveOnly no frame runs while another application
// is active, and on reactivation the clock restarts, so the time away is
// never passed on (what was left of the time before it still is).
//
// Without OnNextChange there is a frame at every idle pass of the message
// loop (interval 0). With it, a frame runs only when it can show something
// new: after the loop handled an event or a timer ticked (Invalidate), or
// once the time OnNextChange gave after the last frame has passed. The frames
// in between would have moved nothing that shows, so the frame that does run
// reaches the state they would have reached: its LagCount is their sum.
class TDXTimer {
 public:
  explicit TDXTimer(IClock& clock) : clock_(clock) {}
  bool Enabled = true;
  bool ActiveOnly = true;
  std::function<void(int lagCount)> OnTimer;
  // Asked after every frame: the milliseconds after it at which a frame can
  // show something new without any event or timer, or nothing where only an
  // event or a timer can change what it shows.
  std::function<std::optional<int>()> OnNextChange;

  // Whether the loop runs frames at all now: while it does not, it only
  // waits for events and timers.
  bool WantsFrames(bool appActive) const { return Enabled && (appActive || !ActiveOnly); }
  // Something else than time may have changed what a frame shows: the next
  // idle pass runs a frame.
  void Invalidate() { invalid_ = true; }
  // When the next frame is due (now or earlier: at the next idle pass), or
  // nothing while frames wait for an event or a timer.
  std::optional<uint64_t> NextDue(bool appActive) const;
  // Called by the message loop at every idle pass; runs the frame when due.
  void Idle(bool appActive);
  // Called by the message loop when the application becomes active again.
  void Activated();

 private:
  IClock& clock_;
  std::optional<uint64_t> last_;
  std::optional<uint64_t> lastPass_;  // of the idle passes that could run frames
  bool invalid_ = true;
  std::optional<int> nextChange_;  // after last_
};

// Periodic timer. Enabling a disabled timer starts a new period (the first
// tick comes Interval ms later); enabling an enabled one changes nothing;
// disabling drops the tick in progress. A late loop gets one tick, not a burst.
class TTimer {
 public:
  explicit TTimer(IClock& clock) : clock_(clock) {}
  int Interval = 1000;
  std::function<void()> OnTimer;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // When the next tick is due, or nothing while disabled.
  std::optional<uint64_t> NextDue() const;
  // Called by the message loop; fires OnTimer when a tick is due, and says
  // whether it did.
  bool Poll();

 private:
  IClock& clock_;
  bool enabled_ = false;
  uint64_t due_ = 0;
};

}  // namespace dx
