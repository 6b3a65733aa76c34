// The display in the browser: an 800x600 canvas on the page, which the page
// scales to the largest 4:3 box it has room for. Each present widens the
// changed rectangles of the 16-bit frame to RGBA, as the display shows a
// 16-bit pixel (FromRGB565), and puts them on the canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Ports.h"

namespace dx {

class WebDisplay : public IDisplayDevice {
 public:
  WebDisplay();

  void Open(int width, int height, int bitCount, bool pointerHidden) override;
  // A canvas keeps its pixels: nothing is ever lost.
  bool Lost() override { return false; }
  bool Restore() override { return true; }
  void Present(const Surface16& frame, const std::vector<TRect>& changed) override;
  void Close() override;

  // How many presents reached the canvas, and the milliseconds they took.
  uint64_t PresentCount() const { return presents_; }
  double PresentMs() const { return presentMs_; }

 private:
  std::vector<uint32_t> widened_;  // FromRGB565 of every 16-bit value, as RGBA bytes
  std::vector<uint32_t> rgba_;     // one rectangle, widened
  bool open_ = false;
  int width_ = 0, height_ = 0;
  uint64_t presents_ = 0;
  double presentMs_ = 0;
};

}  // namespace dx
