// The application object on SDL: initialise, build the main window, run the
// message loop, terminate. The loop's passes are platform/MessageLoop's;
// here the program waits for SDL's events, translates them and manages the
// window. Every handler runs to completion on this one thread; an exception
// that escapes one is shown in the error box and the loop goes on.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Input.h"
#include "platform/MessageLoop.h"
#include "platform/Timers.h"
#include "platform/sdl/SdlDisplay.h"

namespace dx {

class SdlClock : public IClock {
 public:
  uint64_t NowMs() override { return SDL_GetTicks64(); }
};

// Our key codes for SDL's: Esc 27, F1 112, F2 113, letters and digits as
// their capitals and digits; 0 for keys the program has no code for.
int VirtualKeyOf(SDL_Keycode key);

class DisplayModeGuardian;

class SdlApplication : public IApplication {
 public:
  // The guardian, where there is one, watches over the display mode.
  explicit SdlApplication(const std::string& programPath, DisplayModeGuardian* guardian = nullptr);
  ~SdlApplication() override;

  // SDL's events and timers only; video comes with the main window and audio
  // with the sound device, each on its own, so one cannot take the other down.
  void Initialize();

  // Builds the main window. When building fails, shows the "Application
  // Error" box and returns false; the program then exits with code 1.
  bool CreateForm(const std::function<void()>& build);

  // Shows the main window and handles events, timers and frames until the
  // program is told to end. Returns the exit code: 0, or 1 where no main
  // window could be shown at all (no display to show it on, or a window that
  // cannot be made), since then nothing but a signal could end the program.
  int Run(TForm& form);

  void Terminate() override { loop_.Terminate(); }
  void ShowException(const std::exception& e) override;

  // Starts SDL's video where it has not been started, and says whether it
  // runs. Called by main before the main window is built (to claim the
  // display), by the boxes and by the first show. The drivers are tried
  // once: after a failure (no display at all) the answer stays no, and
  // videoWhy_ says why.
  bool HasVideo();

  IClock& Clock() { return clock_; }
  SdlDisplay& Display() { return display_; }

  // Every error box goes through here; tests replace it to read the boxes.
  std::function<void(const std::string& caption, const std::string& text)> ErrorBox;

 private:
  void ShowMainForm(TForm& form);
  // The SDL events queued now, each to its handler: the main window's
  // events are posted to the loop, window management is done here. Says
  // whether something happened to the window.
  bool TakeEvents();
  // The wait the loop asked for (-1: none), shortened to take a focus change
  // the server announced when SDL reports it.
  int WaitTimeout(int untilDue);
  void OnKeyDown(const SDL_KeyboardEvent& e);
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  void OnMouseButton(const SDL_MouseButtonEvent& e, bool down);
  void OnWindowEvent(const SDL_WindowEvent& e);
  void OnSystemEvent(const SDL_Event& e);

  std::string title_;
  SdlClock clock_;
  SdlDisplay display_;
  TMessageLoop loop_;
  bool videoFailed_ = false;
  std::string videoWhy_;
  int exitCode_ = 0;
  unsigned heldButtons_ = 0;
  uint64_t focusSettlesAt_ = 0;
};

}  // namespace dx
