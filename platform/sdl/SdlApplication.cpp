#include "platform/sdl/SdlApplication.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/sdl/SdlErrorBox.h"
#include "platform/sdl/SdlVideo.h"

namespace dx {

namespace {

std::string ClassNameOf(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(e).name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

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
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&e));
    ErrorBox("Application Error", "Exception " + ClassNameOf(e) + " in module " + title_ + " at " +
                                      address + ".\n" + ErrorBoxText(e.what()));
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
      if (AnnouncesFocusChange(e)) focusSettlesAt_ = clock_.NowMs() + kFocusHeldBackMs;
      if (DestroyedFromOutside(e, display_.Window())) {
        display_.WindowGone();
        form.Close();
      }
      break;
    default:
      break;
  }
}

int SdlApplication::WaitTimeout(std::optional<uint64_t> due) {
  const uint64_t now = clock_.NowMs();
  // A focus change the server announced comes as an event only at a pump
  // after SDL has held it back for a while: the loop wakes to take it.
  if (focusSettlesAt_ > now && (!due || *due > focusSettlesAt_)) due = focusSettlesAt_;
  if (!due) return -1;
  return int(std::min<uint64_t>(*due > now ? *due - now : 0, INT32_MAX));
}

void SdlApplication::WaitForEvent(TForm& form) {
  // Only a timer is due while nothing is drawn; the events are taken by the
  // loop right after.
  std::optional<uint64_t> due;
  for (const TTimer* t : form.Timers)
    if (const std::optional<uint64_t> d = t->NextDue(); d && (!due || *d < *due)) due = d;
  dx::WaitForEvent(display_.Window(), nullptr, WaitTimeout(due));
}

void SdlApplication::WaitForNextDue(TForm& form, bool presented) {
  const std::optional<uint64_t> due = form.NextDue(active_);
  const uint64_t now = clock_.NowMs();
  // A frame that showed nothing (nothing changed, or the surface cannot be
  // drawn on) has not waited for the display; where the next one is due at
  // once, the loop waits for the next refresh here instead, or for an event
  // before it. A frame that was presented has waited already.
  if (due && *due <= now) {
    if (!presented)
      dx::WaitForEvent(
          display_.Window(), nullptr,
          std::max(1, display_.Window() != nullptr ? display_.MsToNextRefresh() : kRefreshMs));
    return;
  }
  // Else nothing is due before the next visible change or tick: the loop
  // sleeps until then, or until an event, without waking in between.
  dx::WaitForEvent(display_.Window(), nullptr, WaitTimeout(due));
}

int SdlApplication::Run(TForm& form) {
  ShowMainForm(form);
  while (!terminated_) {
    const bool frames = form.FrameTimer != nullptr && form.FrameTimer->WantsFrames(active_);
    // Nothing to draw: sleep until an event comes or a timer is due.
    if (!frames) WaitForEvent(form);
    SDL_Event e;
    bool handled = false;
    while (!terminated_ && SDL_PollEvent(&e)) {
      Dispatch(form, e);
      handled = true;
    }
    const uint64_t before = display_.PresentCount();
    form.Idle(active_, handled, terminated_, [&](auto&& handler) { Guarded(handler); });
    if (frames && !terminated_) WaitForNextDue(form, display_.PresentCount() != before);
  }
  if (form.DrawingSurface != nullptr) form.DrawingSurface->Finalize();
  display_.Close();
  return exitCode_;
}

}  // namespace dx
