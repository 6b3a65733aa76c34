// The ports: what a backend must provide for the platform's components to
// run on it. The program's backend is SDL (platform/sdl/); tests and
// benchmarks put stand-ins in memory behind the same ports.
//
//   IDisplayDevice  the full-screen display under the drawing surface
//   ITextRenderer   text on a 16-bit surface
//   ISoundDevice    the audio output under the wave list
//   IClock          the millisecond clock of the two timers
//   IApplication    the running application: terminate, show an exception
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Surface16.h"
#include "platform/Wave.h"

namespace dx {

// Display initialisation failures, with the messages the user sees.
class EDirectDrawError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The display under the drawing surface. The program's is an SDL window in
// full screen; tests use one in memory.
class IDisplayDevice {
 public:
  virtual ~IDisplayDevice() = default;
  // Takes the display in full screen at the chosen mode; throws
  // EDirectDrawError with the user's message when it cannot.
  virtual void Open(int width, int height, int bitCount, bool pointerHidden) = 0;
  // True when the display's surfaces were lost since the last Restore().
  virtual bool Lost() = 0;
  // Makes the lost surfaces again; false when that cannot be done yet.
  virtual bool Restore() = 0;
  // Waits for the vertical blank, then shows the frame at the window's
  // place. Of its pixels only those inside `changed` (frame pixels) differ
  // from the frame shown last; all of them are shown again after Open and
  // after Restore. Failures are ignored.
  virtual void Present(const Surface16& frame, const std::vector<TRect>& changed) = 0;
  // Whether every frame is to be composed and shown whole, changed or not,
  // as frames were shown before only their changes were; kept to compare.
  virtual bool PresentsEveryFrame() const { return false; }
  // Gives the desktop its own mode back; called once at the end.
  virtual void Close() = 0;
};

// Draws text onto a 16-bit surface; the program's uses SDL_ttf.
class ITextRenderer {
 public:
  virtual ~ITextRenderer() = default;
  // The top left corner of the text cell at (x, y), no background box.
  virtual void TextOut(Surface16& surface, int x, int y, const std::string& text, TColor color,
                       int pointSize) = 0;
  // The rectangle that TextOut of the same text would draw into.
  virtual TRect TextExtent(int x, int y, const std::string& text, TColor color, int pointSize) = 0;
  // Renders the text ahead of its TextOut, so that drawing it then reuses
  // what was rendered; renderers that keep nothing ignore it.
  virtual void Prepare(const std::string& text, TColor color, int pointSize) {
    (void)text;
    (void)color;
    (void)pointSize;
  }
};

// What the wave list needs of the audio output. The program's is SDL's audio
// device with a small mixer; tests use one that records the calls.
class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  // A buffer holding one sound; the wave's bytes outlive the device.
  virtual int CreateBuffer(const TWave& wave) = 0;
  // Stops every voice of the buffer, fading out over a few milliseconds.
  virtual void Stop(int buffer) = 0;
  // Stops the buffer's voices and plays it from its first sample, endlessly.
  virtual void PlayLooped(int buffer) = 0;
  // Plays the buffer once from its first sample, in a voice of its own.
  virtual void PlayOnce(int buffer) = 0;
  // Sounds are heard only while the main window has the focus.
  virtual void SetFocused(bool focused) { (void)focused; }
};

// The clock of the frame timer and the periodic timers.
class IClock {
 public:
  virtual ~IClock() = default;
  // Monotonic milliseconds.
  virtual uint64_t NowMs() = 0;
};

// What the running application offers to its windows and components.
class IApplication {
 public:
  virtual ~IApplication() = default;
  // Ends the message loop after the current handler.
  virtual void Terminate() = 0;
  // Shows the exception in the error box; the program goes on.
  virtual void ShowException(const std::exception& e) = 0;
  // Called in a catch (...) block: shows the exception being handled, or
  // EUnknownException for one that is no std::exception.
  void ShowCurrentException();
};

}  // namespace dx
