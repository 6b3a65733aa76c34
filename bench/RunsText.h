// The threshold text drawn from the opaque runs of its rendered cell, the way
// the keyed sprites are: what the text renderer's cache would hold if it kept
// runs instead of a mask walked pixel by pixel. Measured here beside the
// program's own renderer.
#pragma once

#include <string>

#include "platform/Blit.h"
#include "platform/DXDraw.h"

namespace bench {

class RunsTextRenderer : public dx::ITextRenderer {
 public:
  // Renders with renderer, once a text, colour and size.
  explicit RunsTextRenderer(dx::ITextRenderer& renderer) : renderer_(renderer) {}
  void TextOut(dx::Surface16& surface, int x, int y, const std::string& text, dx::TColor color,
               int pointSize) override;

 private:
  dx::ITextRenderer& renderer_;
  std::string text_;
  dx::TColor color_ = 0;
  int size_ = 0;
  dx::KeyedRuns runs_;
};

// Forwards to one of two renderers, so that one main window can be measured
// with either.
class SwitchableText : public dx::ITextRenderer {
 public:
  explicit SwitchableText(dx::ITextRenderer& first) : current_(&first) {}
  void Use(dx::ITextRenderer& renderer) { current_ = &renderer; }
  void TextOut(dx::Surface16& surface, int x, int y, const std::string& text, dx::TColor color,
               int pointSize) override {
    current_->TextOut(surface, x, y, text, color, pointSize);
  }

 private:
  dx::ITextRenderer* current_;
};

}  // namespace bench
