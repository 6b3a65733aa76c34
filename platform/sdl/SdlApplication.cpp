#include "platform/sdl/SdlApplication.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdl/SdlErrorBox.h"
#include "platform/sdl/SdlVideo.h"

namespace dx {

namespace {

TShiftState ModifiersNow() {
  const SDL_Keymod mod = SDL_GetModState();
  TShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= ssShift;
  if (mod & KMOD_CTRL) s |= ssCtrl;
  if (mod & KMOD_ALT) s |= ssAlt;
  return s;
}

TShiftState ButtonsOf(uint32_t sdlMask) {
  TShiftState s = 0;
  if (sdlMask & SDL_BUTTON_LMASK) s |= ssLeft;
  if (sdlMask & SDL_BUTTON_RMASK) s |= ssRight;
  if (sdlMask & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

// SDL holds a focus change back for 200 ms (in case the focus comes back at
// once) and reports it at the first pump after that; a wait with no end
// would leave the scene paused after the focus came back, or playing after
// it went.
constexpr uint64_t kFocusHeldBackMs = 250;
// A display refresh interval at 60 Hz.
constexpr int kRefreshMs = 16;

}  // namespace

int VirtualKeyOf(SDL_Keycode key) {
  if (key == SDLK_ESCAPE) return VK_ESCAPE;
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + int(key - SDLK_F1);
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + int(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + int(key - SDLK_0);
  if (key == SDLK_RETURN) return 13;
  if (key == SDLK_SPACE) return 32;
  return 0;
}

SdlApplication::SdlApplication(const std::string& programPath, DisplayModeGuardian* guardian)
    : title_(ApplicationTitle(programPath)),
      display_(guardian),
      loop_(clock_, {-1, [this] {
                       return display_.Window() != nullptr ? display_.MsToNextRefresh()
                                                           : kRefreshMs;
                     }}) {
  // SDL's box is modal: it returns when the user has closed it.
  loop_.OnBox = [this](const TErrorBox& box) {
    ErrorBox(box.Caption, box.Text);
    loop_.CloseBox();
  };
  ErrorBox = [this](const std::string& caption, const std::string& text) {
    HasVideo();
    ShowSdlErrorBox(display_.Window(), caption, text);
    // The box had the keyboard. Without a window manager nobody hands it back
    // when the box goes, and every key, Esc too, would reach no window at all.
    if (SDL_Window* main = display_.Window()) SDL_SetWindowInputFocus(main);
  };
}

SdlApplication::~SdlApplication() { SDL_Quit(); }

bool SdlApplication::HasVideo() {
  if (!videoFailed_ && !StartVideo(title_, videoWhy_)) videoFailed_ = true;
  return !videoFailed_;
}

void SdlApplication::Initialize() {
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), SDL_GetError());
}

bool SdlApplication::CreateForm(const std::function<void()>& build) {
  return loop_.CreateForm(build, title_);
}

void SdlApplication::ShowException(const std::exception& e) {
  loop_.ShowBox({title_, ErrorBoxText(e.what())});
}

void SdlApplication::ShowMainForm(TForm& form) {
  const int width = form.DrawingSurface ? form.DrawingSurface->Width : 800;
  const int height = form.DrawingSurface ? form.DrawingSurface->Height : 600;
  const int bitCount = form.DrawingSurface ? form.DrawingSurface->BitCount : 16;
  if (!HasVideo()) {
    // No box can be shown either, so the text goes to standard error; and
    // the program ends, since no key could ever reach it.
    loop_.ShowBox({title_, ErrorBoxText("DDraw.dll not loaded") +
                               "\nNo X11 or Wayland display could be opened (" + videoWhy_ +
                               "); the scene needs one to run."});
    exitCode_ = 1;
    Terminate();
    return;
  }
  // Without a window there is no display to initialise: one box says why,
  // and then the program ends, as nothing could end it otherwise.
  if (!loop_.Guarded(form, [&] { display_.ShowWindow(form.Caption, width, height, bitCount); })) {
    exitCode_ = 1;
    Terminate();
    return;
  }
  if (form.DrawingSurface != nullptr && form.DrawingSurface->Cursor == TCursor::crNone)
    SDL_ShowCursor(SDL_DISABLE);
  // The focus as it is now: an activation event may have come and gone
  // before the window was ours to ask.
  SDL_PumpEvents();
  const bool focused = display_.Window() != nullptr &&
                       (SDL_GetWindowFlags(display_.Window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  loop_.SetActive(form, focused || SDL_GetKeyboardFocus() == display_.Window());
  if (form.DrawingSurface != nullptr)
    loop_.Guarded(form, [&] { form.DrawingSurface->Initialize(); });
}

void SdlApplication::OnKeyDown(const SDL_KeyboardEvent& e) {
  // Alt+Enter puts the scene into a window and back; the main window never
  // sees it.
  if ((e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) &&
      (e.keysym.mod & KMOD_ALT) != 0) {
    if (e.repeat == 0) display_.ToggleWindow();
    return;
  }
  TLoopEvent key{TLoopEvent::Kind::KeyDown};
  key.Key = VirtualKeyOf(e.keysym.sym);
  key.Shift = ModifiersNow() | ButtonsOf(SDL_GetMouseState(nullptr, nullptr));
  loop_.Post(key);
}

void SdlApplication::OnMouseMotion(const SDL_MouseMotionEvent& e) {
  // Positions are the frame's own; beside the frame there is nothing.
  const std::optional<TPoint> at = display_.PointerAt(e.x, e.y);
  if (!at) return;
  TLoopEvent move{TLoopEvent::Kind::MouseMove};
  move.Shift = ModifiersNow() | ButtonsOf(e.state);
  move.X = at->X;
  move.Y = at->Y;
  loop_.Post(move);
}

void SdlApplication::OnMouseButton(const SDL_MouseButtonEvent& e, bool down) {
  // The held buttons are counted from the events themselves, so a press
  // carries its own button and those still down from before.
  const TShiftState bit = e.button == SDL_BUTTON_LEFT     ? TShiftState(ssLeft)
                          : e.button == SDL_BUTTON_RIGHT  ? TShiftState(ssRight)
                          : e.button == SDL_BUTTON_MIDDLE ? TShiftState(ssMiddle)
                                                          : TShiftState(0);
  if (!down) {
    heldButtons_ &= ~bit;
    return;
  }
  heldButtons_ |= bit;
  const std::optional<TPoint> at = display_.PointerAt(e.x, e.y);
  if (!at || bit == 0) return;
  TLoopEvent press{TLoopEvent::Kind::MouseDown};
  press.Button = bit == ssLeft    ? TMouseButton::mbLeft
                 : bit == ssRight ? TMouseButton::mbRight
                                  : TMouseButton::mbMiddle;
  press.Shift =
      ModifiersNow() | heldButtons_ | (e.clicks >= 2 ? TShiftState(ssDouble) : TShiftState(0));
  press.X = at->X;
  press.Y = at->Y;
  loop_.Post(press);
}

void SdlApplication::OnWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      display_.FocusGained();
      display_.RedrawWhole();
      loop_.Post({TLoopEvent::Kind::Activate});
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      display_.FocusLost();
      loop_.Post({TLoopEvent::Kind::Deactivate});
      heldButtons_ = 0;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      loop_.Post({TLoopEvent::Kind::Close});
      break;
    // After each of these the window may not show the last frame.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      display_.RedrawWhole();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      display_.Resized(e.data1, e.data2);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      display_.MarkLost();
      break;
    default:
      break;
  }
}

void SdlApplication::OnSystemEvent(const SDL_Event& e) {
  // Another client destroyed the main window: nothing is left to show the
  // scene or take a key, so the program ends as if it was closed.
  if (DestroyedFromOutside(e, display_.Window())) {
    display_.WindowGone();
    loop_.Post({TLoopEvent::Kind::Close});
  }
}

bool SdlApplication::TakeEvents() {
  SDL_Event e;
  bool window = false;
  while (!loop_.Terminated() && SDL_PollEvent(&e)) {
    // What happens to the window may change what the next frame shows: a
    // surface lost, another size, a scene put into a window and back.
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_DISPLAYEVENT ||
        e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET ||
        e.type == SDL_KEYDOWN)
      window = true;
    if (AnnouncesFocusChange(e)) focusSettlesAt_ = clock_.NowMs() + kFocusHeldBackMs;
    switch (e.type) {
      case SDL_QUIT:
        loop_.Post({TLoopEvent::Kind::Quit});
        break;
      case SDL_KEYDOWN:
        OnKeyDown(e.key);
        break;
      case SDL_MOUSEMOTION:
        OnMouseMotion(e.motion);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        OnMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_DISPLAYEVENT:
        display_.RedrawWhole();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        display_.MarkLost();
        break;
      case SDL_SYSWMEVENT:
        OnSystemEvent(e);
        break;
      default:
        break;
    }
  }
  return window;
}

int SdlApplication::WaitTimeout(int untilDue) {
  const uint64_t now = clock_.NowMs();
  if (focusSettlesAt_ <= now) return untilDue;
  const int settle = int(focusSettlesAt_ - now);
  return untilDue < 0 ? settle : std::min(untilDue, settle);
}

int SdlApplication::Run(TForm& form) {
  ShowMainForm(form);
  while (!loop_.Terminated()) {
    if (TakeEvents()) loop_.Invalidate(form);
    loop_.Pass(form);
    // Until an event comes or the next thing is due: a frame at once after
    // one that was presented (the present waited for the display), at the
    // next refresh after one that showed nothing, or when the next frame can
    // show something new; a timer's tick; a focus change that SDL holds back.
    // The events are taken at the start of the next pass.
    if (!loop_.Terminated()) {
      const int wait = WaitTimeout(loop_.MsUntilDue(form));
      if (wait != 0) dx::WaitForEvent(display_.Window(), nullptr, wait);
    }
  }
  if (form.DrawingSurface != nullptr) form.DrawingSurface->Finalize();
  display_.Close();
  return exitCode_;
}

}  // namespace dx
