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

// One OnTimer call at every idle pass of the message loop (interval 0), with
// LagCount the whole milliseconds since the previous frame, at least 1. With
// ActiveOnly no frame runs while another application is active, and on
// reactivation the clock restarts, so the time away is never passed on.
class TDXTimer {
 public:
  explicit TDXTimer(IClock& clock) : clock_(clock) {}
  bool Enabled = true;
  bool ActiveOnly = true;
  std::function<void(int lagCount)> OnTimer;

  // Whether the loop should run frames now (and so must not wait for events).
  bool WantsFrames(bool appActive) const { return Enabled && (appActive || !ActiveOnly); }
  // Called by the message loop at every idle pass.
  void Idle(bool appActive);
  // Called by the message loop when the application becomes active again.
  void Activated();

 private:
  IClock& clock_;
  std::optional<uint64_t> last_;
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
  // Called by the message loop; fires OnTimer when a tick is due.
  void Poll();

 private:
  IClock& clock_;
  bool enabled_ = false;
  uint64_t due_ = 0;
};

}  // namespace dx
