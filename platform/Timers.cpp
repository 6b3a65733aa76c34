#include "Timers.h"

#include <algorithm>

namespace dx {

void TDXTimer::Idle(bool appActive) {
  if (!WantsFrames(appActive)) return;
  const uint64_t now = clock_.NowMs();
  const uint64_t lag64 = last_ ? now - std::min(now, *last_) : 0;
  last_ = now;
  const int lag = int(std::clamp<uint64_t>(lag64, 1, uint64_t(INT32_MAX)));
  if (OnTimer) OnTimer(lag);
}

void TDXTimer::Activated() { last_ = clock_.NowMs(); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) due_ = clock_.NowMs() + uint64_t(Interval);
}

std::optional<uint64_t> TTimer::NextDue() const {
  if (!enabled_) return std::nullopt;
  return due_;
}

void TTimer::Poll() {
  if (!enabled_) return;
  const uint64_t now = clock_.NowMs();
  if (now < due_) return;
  due_ += uint64_t(Interval);
  if (due_ <= now) due_ = now + uint64_t(Interval);
  if (OnTimer) OnTimer();
}

}  // namespace dx
