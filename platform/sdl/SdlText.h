// Text on the back surface with SDL_ttf, in the face fontconfig finds.
#pragma once

#include <map>
#include <string>

#include "platform/Blit.h"
#include "platform/DXDraw.h"
#include "platform/sdl/SdlPtr.h"

namespace dx {

// The file of the face named, or of the plain sans-serif face fontconfig
// matches where that one is not installed; empty when there is no font.
std::string FindFontFile(const std::string& family);

class SdlTextRenderer : public ITextRenderer {
 public:
  // The face of the drawing context: "MS Sans Serif", regular.
  explicit SdlTextRenderer(std::string family = "MS Sans Serif");
  ~SdlTextRenderer() override;

  // Drawn crisp, as a bitmap face draws: no smoothing, no background box.
  // The rendered text is kept, so an unchanged text is not rendered again.
  void TextOut(Surface16& surface, int x, int y, const std::string& text, TColor color,
               int pointSize) override;
  TRect TextExtent(int x, int y, const std::string& text, TColor color, int pointSize) override;
  void Prepare(const std::string& text, TColor color, int pointSize) override;

 private:
  // The face's file, looked up at the first use.
  const std::string& FontFile();
  TTF_Font* FontOfSize(int pixels);
  // Makes the cached cell hold the text; false when it cannot be rendered.
  bool Render(const std::string& text, TColor color, int pixels);
  std::string family_;
  std::string fontFile_;
  bool fontLookedUp_ = false;
  std::map<int, TtfFontPtr> fonts_;
  // The last text drawn, as the keyed runs of its cell.
  struct Cached {
    std::string text;
    TColor color = 0;
    int pixels = 0;
    KeyedRuns runs;
  } cached_;
  bool ttfStarted_ = false;
};

}  // namespace dx
