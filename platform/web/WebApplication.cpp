#include "platform/web/WebApplication.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace dx {

namespace {

// The page learns which application its events go to, and shows the box.
EM_JS(void, web_attach, (void* application), { Module.scenePage.attach(application); });

EM_JS(int, web_page_active, (), { return Module.scenePage.active() ? 1 : 0; });

EM_JS(void, web_error_box, (const char* caption, const char* text),
      { Module.scenePage.errorBox(UTF8ToString(caption), UTF8ToString(text)); });

EM_JS(void, web_ended, (int exitCode), { Module.scenePage.ended(exitCode); });

EM_BOOL OnAnimationFrame(double, void* application) {
  static_cast<WebApplication*>(application)->AnimationFrame();
  return EM_FALSE;  // the next one is asked for by Schedule
}

void OnTimeout(void* application) { static_cast<WebApplication*>(application)->TimerDue(); }

}  // namespace

WebApplication::WebApplication(const std::string& programPath)
    : title_(ApplicationTitle(programPath)) {}

bool WebApplication::CreateForm(const std::function<void()>& build) {
  const auto show = [this](const std::exception& e) {
    const std::string text = ApplicationErrorText(e, title_);
    std::fprintf(stderr, "Application Error: %s\n", text.c_str());
    web_error_box("Application Error", text.c_str());
  };
  try {
    build();
    return true;
  } catch (const std::exception& e) {
    show(e);
  } catch (...) {
    show(EUnknownException());
  }
  End(1);
  return false;
}

void WebApplication::ShowException(const std::exception& e) {
  const std::string text = ErrorBoxText(e.what());
  // The console keeps it too, where the box is gone.
  std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
  web_error_box(title_.c_str(), text.c_str());
}

template <class F>
void WebApplication::Guarded(F&& handler) {
  try {
    handler();
  } catch (...) {
    ShowCurrentException();
  }
}

void WebApplication::Run(TForm& form) {
  form_ = &form;
  web_attach(this);
  if (form.DrawingSurface != nullptr) Guarded([&] { form.DrawingSurface->Initialize(); });
  SetActive(web_page_active() != 0);
  Schedule();
  // main's objects stay where they are; the page's events reach them.
  emscripten_exit_with_live_runtime();
}

void WebApplication::KeyDown(int key, TShiftState shift) {
  if (form_ == nullptr || terminated_) return;
  if (form_->OnKeyDown) Guarded([&] { form_->OnKeyDown(key, shift); });
  Schedule();
}

void WebApplication::MouseMove(int x, int y, TShiftState shift) {
  if (form_ == nullptr || terminated_) return;
  TDXDraw* surface = form_->DrawingSurface;
  if (surface != nullptr && surface->OnMouseMove)
    Guarded([&] { surface->OnMouseMove(shift, x, y); });
  Schedule();
}

void WebApplication::MouseDown(TMouseButton button, int x, int y, TShiftState shift) {
  if (form_ == nullptr || terminated_) return;
  TDXDraw* surface = form_->DrawingSurface;
  if (surface != nullptr && surface->OnMouseDown)
    Guarded([&] { surface->OnMouseDown(button, shift, x, y); });
  Schedule();
}

void WebApplication::SetActive(bool active) {
  if (form_ == nullptr || terminated_ || active == active_) return;
  active_ = active;
  if (active && form_->FrameTimer != nullptr) form_->FrameTimer->Activated();
  if (form_->OnActivate) Guarded([&] { form_->OnActivate(active); });
  Schedule();
}

void WebApplication::AnimationFrame() {
  framePending_ = false;
  if (form_ == nullptr || terminated_) return Schedule();
  for (TTimer* t : form_->Timers)
    if (!terminated_) Guarded([&] { t->Poll(); });
  if (!terminated_ && form_->FrameTimer != nullptr)
    Guarded([&] { form_->FrameTimer->Idle(active_); });
  Schedule();
}

void WebApplication::TimerDue() {
  timeout_ = 0;
  if (form_ == nullptr || terminated_) return Schedule();
  for (TTimer* t : form_->Timers)
    if (!terminated_) Guarded([&] { t->Poll(); });
  Schedule();
}

void WebApplication::Schedule() {
  if (ended_) return;
  if (terminated_) return End(0);
  if (form_ == nullptr) return;
  if (!framePending_ && form_->FrameTimer != nullptr && form_->FrameTimer->WantsFrames(active_)) {
    framePending_ = true;
    emscripten_request_animation_frame(&OnAnimationFrame, this);
  }
  // The timers are polled at every animation frame; the wake-up is for when
  // none comes (the page hidden or inactive) and for ticks between frames.
  std::optional<uint64_t> due;
  for (const TTimer* t : form_->Timers)
    if (auto d = t->NextDue()) due = due ? std::min(*due, *d) : *d;
  if (!due) {
    if (timeout_ != 0) emscripten_clear_timeout(timeout_);
    timeout_ = 0;
    return;
  }
  if (timeout_ != 0 && timeoutDue_ == double(*due)) return;
  if (timeout_ != 0) emscripten_clear_timeout(timeout_);
  const uint64_t now = clock_.NowMs();
  timeoutDue_ = double(*due);
  // performance.now() has fractions the clock drops: a millisecond more, so
  // that the tick is due when the wake-up comes.
  timeout_ = emscripten_set_timeout(&OnTimeout, double(*due > now ? *due - now : 0) + 1, this);
}

void WebApplication::End(int exitCode) {
  if (ended_) return;
  ended_ = true;
  if (timeout_ != 0) emscripten_clear_timeout(timeout_);
  timeout_ = 0;
  if (form_ != nullptr && form_->DrawingSurface != nullptr) form_->DrawingSurface->Finalize();
  display_.Close();
  web_ended(exitCode);
}

}  // namespace dx

// The page's calls: the application, then the event's own values.
extern "C" {

EMSCRIPTEN_KEEPALIVE void WebKeyDown(dx::WebApplication* app, int key, unsigned shift) {
  app->KeyDown(key, shift);
}

EMSCRIPTEN_KEEPALIVE void WebMouseMove(dx::WebApplication* app, int x, int y, unsigned shift) {
  app->MouseMove(x, y, shift);
}

// button: 0 left, 1 middle, 2 right, as the page numbers them.
EMSCRIPTEN_KEEPALIVE void WebMouseDown(dx::WebApplication* app, int button, int x, int y,
                                       unsigned shift) {
  const dx::TMouseButton b = button == 2   ? dx::TMouseButton::mbRight
                             : button == 1 ? dx::TMouseButton::mbMiddle
                                           : dx::TMouseButton::mbLeft;
  app->MouseDown(b, x, y, shift);
}

EMSCRIPTEN_KEEPALIVE void WebSetActive(dx::WebApplication* app, int active) {
  app->SetActive(active != 0);
}

}  // extern "C"
