// Text on the back surface with SDL_ttf, in a face fontconfig finds that has
// every character to be written, else in the face built into the program.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Blit.h"
#include "platform/BuiltInFace.h"
#include "platform/DXDraw.h"
#include "platform/sdl/SdlPtr.h"

namespace dx {

// An installed face that fontconfig has found.
struct InstalledFace {
  std::string family;  // as fontconfig names it
  std::string file;
  size_t rank = 0;  // which of the families asked for gave it, from 0
};

// The first of `families`, in order, of which fontconfig has a regular face
// that has every character of `characters` (UTF-8). A generic name
// ("sans-serif", "serif", "monospace") is answered by any family; any other
// name only by itself. Nothing when none has them all: fontconfig's own
// answer is checked, since it always names some face, dingbats or not.
std::optional<InstalledFace> FindFace(const std::vector<std::string>& families,
                                      std::string_view characters);

// The program's built-in face, decoded from the copy stored in the program.
const BuiltInFace& ProgramFace();

class SdlTextRenderer : public ITextRenderer {
 public:
  // The face of the drawing context: "MS Sans Serif", regular, else a plain
  // sans-serif face, else DejaVu Sans, else the built-in face, whichever is
  // first to have every one of `characters` (those of the texts to come).
  // Where it is not the first, one line on standard error says which it is.
  explicit SdlTextRenderer(std::string family = "MS Sans Serif",
                           std::string characters = "0123456789%");
  ~SdlTextRenderer() override;

  // Drawn crisp, as a bitmap face draws: no smoothing, no background box.
  // The rendered text is kept, so an unchanged text is not rendered again.
  void TextOut(Surface16& surface, int x, int y, const std::string& text, TColor color,
               int pointSize) override;
  TRect TextExtent(int x, int y, const std::string& text, TColor color, int pointSize) override;
  void Prepare(const std::string& text, TColor color, int pointSize) override;

  // The face the text is drawn in: "<family> (<file>)", or "the face built
  // into the program". Chooses it if that has not been done yet.
  std::string FaceName();

 private:
  // The face's file, looked up at the first use; empty for the built-in face.
  const std::string& FontFile();
  TTF_Font* FontOfSize(int pixels);
  // Makes the cached cell hold the text; false when it cannot be rendered.
  bool Render(const std::string& text, TColor color, int pixels);
  std::string family_;
  std::string characters_;
  std::optional<InstalledFace> face_;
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
