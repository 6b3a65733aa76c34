#include "platform/sdl/SdlText.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace dx {

namespace {

std::string MatchFont(FcConfig* config, const std::string& family, bool exactFamily) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* path = nullptr;
    FcChar8* matched = nullptr;
    const bool named =
        FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    if ((named || !exactFamily) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// Points at 96 dots an inch, as the text is measured on the screen.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

}  // namespace

std::string FindFontFile(const std::string& family) {
  // fontconfig always answers with something; only a face of the very family
  // asked for counts, else the plain sans-serif face is taken. Loading the
  // configuration is the slow part, so both questions share one.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return {};
  std::string file = MatchFont(config, family, true);
  if (file.empty()) file = MatchFont(config, "sans-serif", false);
  FcConfigDestroy(config);
  return file;
}

SdlTextRenderer::SdlTextRenderer(std::string family) : family_(std::move(family)) {}

SdlTextRenderer::~SdlTextRenderer() {
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

const std::string& SdlTextRenderer::FontFile() {
  // Looked up when text is first drawn, not at start-up: the title screen
  // shows none, and finding the face takes longer than the rest of start-up.
  if (!fontLookedUp_) {
    fontLookedUp_ = true;
    fontFile_ = FindFontFile(family_);
    if (fontFile_.empty()) std::fprintf(stderr, "No font found for the text.\n");
    ttfStarted_ = TTF_Init() == 0;
  }
  return fontFile_;
}

TTF_Font* SdlTextRenderer::FontOfSize(int pixels) {
  auto it = fonts_.find(pixels);
  if (it != fonts_.end()) return it->second.get();
  FontFile();
  TtfFontPtr font(ttfStarted_ && !fontFile_.empty() ? TTF_OpenFont(fontFile_.c_str(), pixels)
                                                    : nullptr);
  if (font) TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
  return fonts_.emplace(pixels, std::move(font)).first->second.get();
}

bool SdlTextRenderer::Render(const std::string& text, TColor color, int pixels) {
  if (cached_.text == text && cached_.color == color && cached_.pixels == pixels) return true;
  TTF_Font* font = FontOfSize(pixels);
  if (font == nullptr) return false;
  // Solid rendering: an 8-bit surface, index 0 the background, no smoothing.
  SdlSurfacePtr rendered(TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!rendered) return false;
  // The cell in the text's colour on a background of any other value, kept
  // as its keyed runs: drawing it is then the same keyed copy as a sprite's.
  const uint16_t ink = ToRGB565(color), background = uint16_t(~ink);
  Surface16 cell(rendered->w, rendered->h);
  for (int row = 0; row < rendered->h; ++row) {
    const auto* src = static_cast<const uint8_t*>(rendered->pixels) + row * rendered->pitch;
    uint16_t* d = cell.Row(row);
    for (int col = 0; col < rendered->w; ++col) d[col] = src[col] != 0 ? ink : background;
  }
  cached_.runs = KeyedRuns(cell, cell.ClientRect(), background);
  cached_.text = text;
  cached_.color = color;
  cached_.pixels = pixels;
  return true;
}

void SdlTextRenderer::Prepare(const std::string& text, TColor color, int pointSize) {
  if (!text.empty()) Render(text, color, PointsToPixels(pointSize));
}

void SdlTextRenderer::TextOut(Surface16& surface, int x, int y, const std::string& text,
                              TColor color, int pointSize) {
  if (text.empty() || !Render(text, color, PointsToPixels(pointSize))) return;
  BlitKeyedRuns(surface, x, y, cached_.runs);
}

TRect SdlTextRenderer::TextExtent(int x, int y, const std::string& text, TColor color,
                                  int pointSize) {
  if (text.empty() || !Render(text, color, PointsToPixels(pointSize))) return {};
  return {x, y, x + cached_.runs.Width(), y + cached_.runs.Height()};
}

}  // namespace dx
