// The in-memory ports: the one stand-in for the display, the application
// object and the text renderer that every test and benchmark uses (the clock
// is FakeClock.h, the sound device RecordingSoundDevice.h).
#pragma once

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/DXDraw.h"
#include "platform/Ports.h"

namespace testing_support {

class RecordingApplication : public dx::IApplication {
 public:
  void Terminate() override {
    terminated = true;
    ++terminations;
  }
  void ShowException(const std::exception& e) override {
    boxes.push_back(dx::ErrorBoxText(e.what()));
  }
  bool terminated = false;
  int terminations = 0;
  std::vector<std::string> boxes;
};

class MemoryDisplay : public dx::IDisplayDevice {
 public:
  void Open(int width, int height, int bitCount, bool hidePointer) override {
    opened = true;
    openedWith = {width, height, bitCount};
    pointerHidden = hidePointer;
  }
  bool Lost() override { return lost; }
  bool Restore() override {
    if (!restorable) return false;
    lost = false;
    ++restores;
    return true;
  }
  // `last` is the frame as it was presented; `screen` what a screen would
  // show after it, built from the changed rectangles alone.
  void Present(const dx::Surface16& frame, const std::vector<dx::TRect>& changed) override {
    ++presents;
    if (!keepFrames) return;
    last = frame;
    if (screen.Width() != frame.Width() || screen.Height() != frame.Height())
      screen = dx::Surface16(frame.Width(), frame.Height());
    for (const dx::TRect& r : changed) {
      pushed += int64_t(r.Width()) * r.Height();
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) screen.Row(y)[x] = frame.At(x, y);
    }
  }
  bool PresentsEveryFrame() const override { return everyFrame; }
  void Close() override { closed = true; }

  bool opened = false, closed = false, lost = false, restorable = true, pointerHidden = false;
  dx::TDisplayMode openedWith;
  int restores = 0, presents = 0;
  int64_t pushed = 0;  // pixels of all changed rectangles
  bool everyFrame = false;
  // Off where only the composition counts (the benchmarks): nothing kept.
  bool keepFrames = true;
  dx::Surface16 last, screen;
};

// Draws no text; its extent is ten pixels a character.
class RecordingText : public dx::ITextRenderer {
 public:
  void TextOut(dx::Surface16&, int, int, const std::string&, dx::TColor, int) override {}
  dx::TRect TextExtent(int x, int y, const std::string& text, dx::TColor, int pointSize) override {
    return {x, y, x + 10 * int(text.size()), y + pointSize};
  }
};

}  // namespace testing_support
