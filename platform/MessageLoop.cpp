#include "platform/MessageLoop.h"

#include <algorithm>

namespace dx {

void TMessageLoop::SetActive(TForm& form, bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && form.FrameTimer != nullptr) {
    form.FrameTimer->Activated();
    frameDue_ = clock_.NowMs();
  }
  if (form.OnActivate) Guarded(form, [&] { form.OnActivate(active); });
}

void TMessageLoop::Dispatch(TForm& form, const TLoopEvent& e) {
  TDXDraw* surface = form.DrawingSurface;
  switch (e.kind) {
    case TLoopEvent::Kind::KeyDown:
      if (form.OnKeyDown) {
        int key = e.Key;
        Guarded(form, [&] { form.OnKeyDown(key, e.Shift); });
      }
      break;
    case TLoopEvent::Kind::MouseMove:
      if (surface != nullptr && surface->OnMouseMove)
        Guarded(form, [&] { surface->OnMouseMove(e.Shift, e.X, e.Y); });
      break;
    case TLoopEvent::Kind::MouseDown:
      if (surface != nullptr && surface->OnMouseDown)
        Guarded(form, [&] { surface->OnMouseDown(e.Button, e.Shift, e.X, e.Y); });
      break;
    case TLoopEvent::Kind::Activate:
    case TLoopEvent::Kind::Deactivate:
      SetActive(form, e.kind == TLoopEvent::Kind::Activate);
      break;
    case TLoopEvent::Kind::Close:
      form.Close();
      break;
    case TLoopEvent::Kind::Quit:
      Terminate();
      break;
  }
}

bool TMessageLoop::FramesRun(const TForm& form) const {
  return form.FrameTimer != nullptr && form.FrameTimer->WantsFrames(active_);
}

void TMessageLoop::Pass(TForm& form) {
  while (!terminated_ && !boxUp_ && !queue_.empty()) {
    const TLoopEvent e = queue_.front();
    queue_.pop_front();
    Dispatch(form, e);
  }
  for (TTimer* t : form.Timers)
    if (!terminated_ && !boxUp_) Guarded(form, [&] { t->Poll(); });
  if (terminated_ || boxUp_ || !FramesRun(form) || clock_.NowMs() < frameDue_) return;
  const uint64_t before = form.DrawingSurface != nullptr ? form.DrawingSurface->Presents() : 0;
  Guarded(form, [&] { form.FrameTimer->Idle(active_); });
  const bool presented =
      form.DrawingSurface != nullptr && form.DrawingSurface->Presents() != before;
  frameDue_ = clock_.NowMs() + (presented ? 0 : uint64_t(std::max(1, pacing_.MsToNextRefresh())));
}

int TMessageLoop::MsUntilDue(const TForm& form) const {
  if (terminated_) return 0;
  if (boxUp_) return pacing_.LongestWaitMs;
  if (!queue_.empty()) return 0;
  const uint64_t now = clock_.NowMs();
  int64_t wait = pacing_.LongestWaitMs;
  if (FramesRun(form))
    wait = std::min<int64_t>(wait, frameDue_ > now ? int64_t(frameDue_ - now) : 0);
  for (const TTimer* t : form.Timers)
    if (auto due = t->NextDue())
      wait = std::min<int64_t>(wait, *due > now ? int64_t(*due - now) : 0);
  return int(wait);
}

void TMessageLoop::ShowBox(TErrorBox box) {
  boxes_.push_back(std::move(box));
  ShowNextBox();
}

void TMessageLoop::CloseBox() {
  if (!boxUp_) return;
  boxUp_ = false;
  ShowNextBox();
}

// A modal backend closes each box inside OnBox, and the loop here goes on to
// the next; for one that cannot wait the loop ends with the box up, and
// CloseBox comes back here later.
void TMessageLoop::ShowNextBox() {
  if (showing_) return;
  showing_ = true;
  while (!boxUp_ && !boxes_.empty()) {
    const TErrorBox next = boxes_.front();
    boxes_.pop_front();
    boxUp_ = OnBox != nullptr;
    if (OnBox) OnBox(next);
  }
  showing_ = false;
}

}  // namespace dx
