/*
 * Turns queued events, timer ticks and due frames into handler calls, one Pass at a time, and
 * tells the backend how long it may sleep in between. Pass and MsUntilDue rest on the same state:
 * the event queue, the box and terminate flags, and frameDue_, the earliest time for another
 * frame. The flags are tested again before each handler, so one that ends the loop or raises a box
 * stops the rest of the pass, and events not yet taken stay queued.
 */
#include "platform/MessageLoop.h"

#include <algorithm>
#include <exception>

#include "platform/Application.h"

namespace dx {

void TMessageLoop::SetActive(TForm& form, bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && form.FrameTimer != nullptr) {
    form.FrameTimer->Activated();
    // Drops a deadline left from before activation, so that it cannot hold back the first frame.
    frameDue_ = clock_.NowMs();
  }
  if (form.OnActivate) Guarded(form, [&] { form.OnActivate(active); });
}

void TMessageLoop::Dispatch(TForm& form, const TLoopEvent& e) {
  TDXDraw* surface = form.DrawingSurface;
  switch (e.kind) {
    case TLoopEvent::Kind::KeyDown:
      if (form.OnKeyDown) {
        // The handler takes the key by reference, so it gets a copy; what it writes there is
        // dropped.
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
  bool handled = false;
  while (!terminated_ && !boxUp_ && !queue_.empty()) {
    const TLoopEvent e = queue_.front();
    queue_.pop_front();
    Dispatch(form, e);
    handled = true;
  }
  // Poll stands left of the ||, so a timer is polled even when something was handled already.
  for (TTimer* t : form.Timers)
    if (!terminated_ && !boxUp_) Guarded(form, [&] { handled = t->Poll() || handled; });
  // What an event or a tick changed shows at the next frame.
  if (handled && form.FrameTimer != nullptr) form.FrameTimer->Invalidate();
  if (terminated_ || boxUp_ || !FramesRun(form)) return;
  const uint64_t now = clock_.NowMs();
  if (now < frameDue_) return;
  // Read before Idle, since running the frame can move the due time on.
  const std::optional<uint64_t> due = form.FrameTimer->NextDue(active_);
  const uint64_t before = form.DrawingSurface != nullptr ? form.DrawingSurface->Presents() : 0;
  // Every idle pass goes to the frame timer, which runs the frame if one is
  // due (and notes the pass).
  Guarded(form, [&] { form.FrameTimer->Idle(active_); });
  if (!due || now < *due) return;
  const bool presented =
      form.DrawingSurface != nullptr && form.DrawingSurface->Presents() != before;
  // A frame that ends at 1000 having shown nothing, with 16 ms to the refresh, sets 1016; a
  // presented one sets 1000. The minimum of 1 keeps empty frames from spinning.
  frameDue_ = clock_.NowMs() + (presented ? 0 : uint64_t(std::max(1, pacing_.MsToNextRefresh())));
}

std::optional<uint64_t> TMessageLoop::NextDue(const TForm& form) const {
  std::optional<uint64_t> next;
  // A frame has to wait for both limits: 990 from the frame timer and 1016 in frameDue_ give 1016.
  // A timer due at 1005 then comes first.
  if (FramesRun(form))
    if (const std::optional<uint64_t> frame = form.FrameTimer->NextDue(active_))
      next = std::max(*frame, frameDue_);
  for (const TTimer* t : form.Timers)
    if (const std::optional<uint64_t> due = t->NextDue(); due && (!next || *due < *next))
      next = due;
  return next;
}

int TMessageLoop::MsUntilDue(const TForm& form) const {
  if (terminated_) return 0;
  // Tested before the queue: Pass takes no events under a box, so returning 0 for them would make
  // the backend spin.
  if (boxUp_) return pacing_.LongestWaitMs;
  if (!queue_.empty()) return 0;
  const std::optional<uint64_t> due = NextDue(form);
  if (!due) return pacing_.LongestWaitMs;
  const uint64_t now = clock_.NowMs();
  const int64_t wait = *due > now ? int64_t(std::min<uint64_t>(*due - now, INT32_MAX)) : 0;
  return int(pacing_.LongestWaitMs < 0 ? wait : std::min<int64_t>(wait, pacing_.LongestWaitMs));
}

void TMessageLoop::ShowBox(TErrorBox box) {
  boxes_.push_back(std::move(box));
  ShowNextBox();
}

bool TMessageLoop::CreateForm(const std::function<void()>& build, const std::string& title) {
  const auto show = [&](const std::exception& e) {
    ShowBox({"Application Error", ApplicationErrorText(e, title)});
  };
  try {
    build();
    return true;
  } catch (const std::exception& e) {
    show(e);
  } catch (...) {
    show(EUnknownException());
  }
  return false;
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
  // CloseBox or ShowBox called from inside OnBox returns here, and the outer loop shows the next
  // box.
  if (showing_) return;
  showing_ = true;
  while (!boxUp_ && !boxes_.empty()) {
    const TErrorBox next = boxes_.front();
    boxes_.pop_front();
    // Set before OnBox, because a CloseBox inside it clears the flag. Without OnBox the boxes are
    // dropped and nothing blocks.
    boxUp_ = OnBox != nullptr;
    if (OnBox) OnBox(next);
  }
  showing_ = false;
}

}  // namespace dx
