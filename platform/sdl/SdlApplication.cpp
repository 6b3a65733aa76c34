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

// The longest the loop sleeps while nothing is drawn.
constexpr int kLongestWaitMs = 100;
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
    : title_(ApplicationTitle(programPath)), display_(guardian) {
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
  const auto show = [this](const std::exception& e) {
    ErrorBox("Application Error", ApplicationErrorText(e, title_));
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

void SdlApplication::ShowException(const std::exception& e) {
  ErrorBox(title_, ErrorBoxText(e.what()));
}

template <class F>
bool SdlApplication::Guarded(F&& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

void SdlApplication::SetActive(TForm& form, bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && form.FrameTimer != nullptr) form.FrameTimer->Activated();
  if (form.OnActivate) Guarded([&] { form.OnActivate(active); });
}

void SdlApplication::ShowMainForm(TForm& form) {
  const int width = form.DrawingSurface ? form.DrawingSurface->Width : 800;
  const int height = form.DrawingSurface ? form.DrawingSurface->Height : 600;
  const int bitCount = form.DrawingSurface ? form.DrawingSurface->BitCount : 16;
  if (!HasVideo()) {
    // No box can be shown either, so the text goes to standard error; and
    // the program ends, since no key could ever reach it.
    ErrorBox(title_, ErrorBoxText("DDraw.dll not loaded") +
                         "\nNo X11 or Wayland display could be opened (" + videoWhy_ +
                         "); the scene needs one to run.");
    exitCode_ = 1;
    Terminate();
    return;
  }
  // Without a window there is no display to initialise: one box says why,
  // and then the program ends, as nothing could end it otherwise.
  if (!Guarded([&] { display_.ShowWindow(form.Caption, width, height, bitCount); })) {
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
  SetActive(form, focused || SDL_GetKeyboardFocus() == display_.Window());
  if (form.DrawingSurface != nullptr) Guarded([&] { form.DrawingSurface->Initialize(); });
}

void SdlApplication::Dispatch(TForm& form, const SDL_Event& e) {
  TDXDraw* surface = form.DrawingSurface;
  switch (e.type) {
    case SDL_QUIT:
      Terminate();
      break;
    case SDL_KEYDOWN:
      // Alt+Enter puts the scene into a window and back; the main window
      // never sees it.
      if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
          (e.key.keysym.mod & KMOD_ALT) != 0) {
        if (e.key.repeat == 0) display_.ToggleWindow();
        break;
      }
      if (form.OnKeyDown) {
        int key = VirtualKeyOf(e.key.keysym.sym);
        const TShiftState shift = ModifiersNow() | ButtonsOf(SDL_GetMouseState(nullptr, nullptr));
        Guarded([&] { form.OnKeyDown(key, shift); });
      }
      break;
    case SDL_MOUSEMOTION: {
      // Positions are the frame's own; beside the frame there is nothing.
      const std::optional<TPoint> at = display_.PointerAt(e.motion.x, e.motion.y);
      if (at && surface != nullptr && surface->OnMouseMove)
        Guarded([&] {
          surface->OnMouseMove(ModifiersNow() | ButtonsOf(e.motion.state), at->X, at->Y);
        });
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The held buttons are counted from the events themselves, so a press
      // carries its own button and those still down from before.
      const TShiftState bit = e.button.button == SDL_BUTTON_LEFT     ? TShiftState(ssLeft)
                              : e.button.button == SDL_BUTTON_RIGHT  ? TShiftState(ssRight)
                              : e.button.button == SDL_BUTTON_MIDDLE ? TShiftState(ssMiddle)
                                                                     : TShiftState(0);
      if (e.type == SDL_MOUSEBUTTONUP) {
        heldButtons_ &= ~bit;
        break;
      }
      heldButtons_ |= bit;
      const std::optional<TPoint> at = display_.PointerAt(e.button.x, e.button.y);
      if (at && surface != nullptr && surface->OnMouseDown && bit != 0) {
        const TMouseButton button = bit == ssLeft    ? TMouseButton::mbLeft
                                    : bit == ssRight ? TMouseButton::mbRight
                                                     : TMouseButton::mbMiddle;
        const TShiftState shift = ModifiersNow() | heldButtons_ |
                                  (e.button.clicks >= 2 ? TShiftState(ssDouble) : TShiftState(0));
        Guarded([&] { surface->OnMouseDown(button, shift, at->X, at->Y); });
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          display_.FocusGained();
          SetActive(form, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetActive(form, false);
          heldButtons_ = 0;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          form.Close();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          display_.Repaint();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          display_.Resized(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          display_.MarkLost();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      display_.MarkLost();
      break;
    case SDL_SYSWMEVENT:
      // Another client destroyed the main window: nothing is left to show
      // the scene or take a key, so the program ends as if it was closed.
      if (DestroyedFromOutside(e, display_.Window())) {
        display_.WindowGone();
        form.Close();
      }
      break;
    default:
      break;
  }
}

void SdlApplication::WaitForEvent(TForm& form, int longestMs) {
  int64_t timeout = longestMs;
  const uint64_t now = clock_.NowMs();
  for (const TTimer* t : form.Timers)
    if (auto due = t->NextDue())
      timeout = std::min<int64_t>(timeout, *due > now ? int64_t(*due - now) : 0);
  // The events are taken by the loop right after.
  dx::WaitForEvent(display_.Window(), nullptr, int(timeout));
}

int SdlApplication::Run(TForm& form) {
  ShowMainForm(form);
  while (!terminated_) {
    const bool frames = form.FrameTimer != nullptr && form.FrameTimer->WantsFrames(active_);
    // Nothing to draw: sleep until an event comes or a timer is due, but wake
    // now and then all the same. SDL holds a focus change back for a while
    // after a display mode change (as when focus is lost in full screen) and
    // reports it only when events are pumped again; a wait with no end would
    // leave the scene paused after the focus came back.
    if (!frames) WaitForEvent(form, kLongestWaitMs);
    SDL_Event e;
    while (!terminated_ && SDL_PollEvent(&e)) Dispatch(form, e);
    for (TTimer* t : form.Timers)
      if (!terminated_) Guarded([&] { t->Poll(); });
    if (frames && !terminated_) {
      const uint64_t before = display_.PresentCount();
      Guarded([&] { form.FrameTimer->Idle(active_); });
      // A frame that showed nothing (nothing changed, or the surface cannot
      // be drawn on) has not waited for the display: the loop waits for the
      // next refresh here instead, or for an event before it.
      if (display_.PresentCount() == before && !terminated_)
        WaitForEvent(form, std::max(1, display_.Window() != nullptr ? display_.MsToNextRefresh()
                                                                    : kRefreshMs));
    }
  }
  if (form.DrawingSurface != nullptr) form.DrawingSurface->Finalize();
  display_.Close();
  return exitCode_;
}

}  // namespace dx
