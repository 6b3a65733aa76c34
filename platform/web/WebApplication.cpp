#include "platform/web/WebApplication.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdio>

namespace dx {

namespace {

// The longest the loop sleeps while no frame runs: a browser holds no event
// back, so this only bounds a wait that nothing shortened.
constexpr int kLongestWaitMs = 1000;

// The page learns which application its events go to.
EM_JS(void, web_attach, (void* application), { Module.scenePage.attach(application); });

EM_JS(int, web_page_active, (), { return Module.scenePage.active() ? 1 : 0; });

EM_JS(void, web_error_box, (const char* caption, const char* text),
      { Module.scenePage.errorBox(UTF8ToString(caption), UTF8ToString(text)); });

EM_JS(void, web_ended, (int exitCode), { Module.scenePage.ended(exitCode); });

// For the page's benchmark: how long a pass took, and of it the present.
EM_JS(void, web_pass_timed, (double passMs, double presentMs),
      { Module.scenePage.passTimed(passMs, presentMs); });

EM_BOOL OnAnimationFrame(double, void* application) {
  static_cast<WebApplication*>(application)->AnimationFrame();
  return EM_FALSE;  // the next one is asked for by Schedule
}

void OnTimeout(void* application) { static_cast<WebApplication*>(application)->Timeout(); }

}  // namespace

WebApplication::WebApplication(const std::string& programPath)
    : title_(ApplicationTitle(programPath)),
      // The animation frame is the display's refresh: a frame that showed
      // nothing is tried again at the next one.
      loop_(clock_, {kLongestWaitMs, [] { return 1; }}) {
  loop_.OnBox = [](const TErrorBox& box) {
    // The console keeps it too, where the box is gone.
    std::fprintf(stderr, "%s: %s\n", box.Caption.c_str(), box.Text.c_str());
    web_error_box(box.Caption.c_str(), box.Text.c_str());
  };
  web_attach(this);
}

bool WebApplication::CreateForm(const std::function<void()>& build) {
  if (loop_.CreateForm(build, title_)) return true;
  End(1);
  return false;
}

void WebApplication::ShowException(const std::exception& e) {
  loop_.ShowBox({title_, ErrorBoxText(e.what())});
}

void WebApplication::Run(TForm& form) {
  form_ = &form;
  loop_.SetActive(form, web_page_active() != 0);
  if (form.DrawingSurface != nullptr)
    loop_.Guarded(form, [&] { form.DrawingSurface->Initialize(); });
  Schedule();
  emscripten_exit_with_live_runtime();
}

void WebApplication::Post(const TLoopEvent& e) {
  if (form_ == nullptr || ended_) return;
  loop_.Post(e);
  // A change of activation is taken at once: a page that was hidden gets no
  // animation frame that would take it, and its timers must be woken by a
  // timeout from now on.
  if (e.kind == TLoopEvent::Kind::Activate || e.kind == TLoopEvent::Kind::Deactivate)
    loop_.Pass(*form_);
  Schedule();
}

void WebApplication::BoxClosed() {
  loop_.CloseBox();
  Schedule();
}

void WebApplication::AnimationFrame() {
  framePending_ = false;
  if (form_ != nullptr && !ended_) {
    const double presentBefore = display_.PresentMs();
    const double begun = emscripten_performance_now();
    loop_.Pass(*form_);
    web_pass_timed(emscripten_performance_now() - begun, display_.PresentMs() - presentBefore);
  }
  Schedule();
}

void WebApplication::Timeout() {
  timeout_ = 0;
  if (form_ != nullptr && !ended_) loop_.Pass(*form_);
  Schedule();
}

void WebApplication::Schedule() {
  if (ended_ || form_ == nullptr) return;
  if (loop_.Terminated()) return End(0);
  // While frames run, every pass is an animation frame's; events wait for
  // it (a frame at most). Else a timeout at the next thing due.
  const bool frames =
      form_->FrameTimer != nullptr && form_->FrameTimer->WantsFrames(loop_.Active());
  if (frames && !loop_.BoxUp()) {
    if (timeout_ != 0) emscripten_clear_timeout(timeout_);
    timeout_ = 0;
    if (!framePending_) {
      framePending_ = true;
      emscripten_request_animation_frame(&OnAnimationFrame, this);
    }
    return;
  }
  const uint64_t at = clock_.NowMs() + uint64_t(loop_.MsUntilDue(*form_));
  if (timeout_ != 0 && timeoutAt_ == at) return;
  if (timeout_ != 0) emscripten_clear_timeout(timeout_);
  timeoutAt_ = at;
  // performance.now() has fractions the clock drops: a millisecond more, so
  // that what is due is due when the timeout comes.
  timeout_ = emscripten_set_timeout(&OnTimeout, double(at - clock_.NowMs()) + 1, this);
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
  dx::TLoopEvent e{dx::TLoopEvent::Kind::KeyDown};
  e.Key = key;
  e.Shift = shift;
  app->Post(e);
}

EMSCRIPTEN_KEEPALIVE void WebMouseMove(dx::WebApplication* app, int x, int y, unsigned shift) {
  dx::TLoopEvent e{dx::TLoopEvent::Kind::MouseMove};
  e.Shift = shift;
  e.X = x;
  e.Y = y;
  app->Post(e);
}

// button: 0 left, 1 middle, 2 right, as the page numbers them.
EMSCRIPTEN_KEEPALIVE void WebMouseDown(dx::WebApplication* app, int button, int x, int y,
                                       unsigned shift) {
  dx::TLoopEvent e{dx::TLoopEvent::Kind::MouseDown};
  e.Button = button == 2   ? dx::TMouseButton::mbRight
             : button == 1 ? dx::TMouseButton::mbMiddle
                           : dx::TMouseButton::mbLeft;
  e.Shift = shift;
  e.X = x;
  e.Y = y;
  app->Post(e);
}

EMSCRIPTEN_KEEPALIVE void WebSetActive(dx::WebApplication* app, int active) {
  app->Post({active != 0 ? dx::TLoopEvent::Kind::Activate : dx::TLoopEvent::Kind::Deactivate});
}

EMSCRIPTEN_KEEPALIVE void WebBoxClosed(dx::WebApplication* app) { app->BoxClosed(); }

}  // extern "C"
