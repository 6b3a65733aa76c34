#include "Timers.h"

#include <algorithm>

namespace dx {

std::optional<uint64_t> TDXTimer::NextDue(bool appActive) const {
  if (!WantsFrames(appActive)) return std::nullopt;
  if (invalid_ || !OnNextChange || !last_) return 0;
  if (!nextChange_) return std::nullopt;
  return *last_ + uint64_t(std::max(*nextChange_, 0));
}

void TDXTimer::Idle(bool appActive) {
  if (!WantsFrames(appActive)) return;
  const uint64_t now = clock_.NowMs();
  lastPass_ = now;
  const std::optional<uint64_t> due = NextDue(appActive);
  if (!due || *due > now) return;
  const uint64_t lag64 = last_ ? now - std::min(now, *last_) : 0;
  last_ = now;
  invalid_ = false;
  const int lag = int(std::clamp<uint64_t>(lag64, 1, uint64_t(INT32_MAX)));
  // A frame that fails is tried again at the next pass.
  nextChange_ = 0;
  if (OnTimer) OnTimer(lag);
  nextChange_ = OnNextChange ? OnNextChange() : std::nullopt;
}

void TDXTimer::Activated() {
  const uint64_t now = clock_.NowMs();
  // The time from the last frame to the last pass before the application
  // lost the focus has not been passed on yet (a frame at every pass would
  // have); the time away never is. A frame at every pass would also count
  // its frame at the reactivation as 1 ms, though no time passed.
  uint64_t owed = last_ && lastPass_ ? *lastPass_ - std::min(*lastPass_, *last_) : 0;
  if (owed > 0) ++owed;
  last_ = now - std::min(now, owed);
  lastPass_ = std::nullopt;
  invalid_ = true;
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) due_ = clock_.NowMs() + uint64_t(Interval);
}

std::optional<uint64_t> TTimer::NextDue() const {
  if (!enabled_) return std::nullopt;
  return due_;
}

bool TTimer::Poll() {
  if (!enabled_) return false;
  const uint64_t now = clock_.NowMs();
  if (now < due_) return false;
  due_ += uint64_t(Interval);
  if (due_ <= now) due_ = now + uint64_t(Interval);
  if (OnTimer) OnTimer();
  return true;
}

}  // namespace dx
