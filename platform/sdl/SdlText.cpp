#include "platform/sdl/SdlText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <span>

namespace stored {
extern const uint8_t kBuiltInFace[];
extern const size_t kBuiltInFaceSize;
}  // namespace stored

namespace dx {

namespace {

bool IsGeneric(const std::string& family) {
  return family == "sans-serif" || family == "sans" || family == "serif" || family == "monospace";
}

FcCharSet* CharSetOf(std::string_view text) {
  FcCharSet* set = FcCharSetCreate();
  const auto* at = reinterpret_cast<const FcChar8*>(text.data());
  int left = int(text.size());
  while (left > 0) {
    FcChar32 c = 0;
    const int used = FcUtf8ToUcs4(at, &c, left);
    if (used <= 0) break;
    FcCharSetAddChar(set, c);
    at += used;
    left -= used;
  }
  return set;
}

// The names the Adobe Glyph List gives the printable ASCII characters, ' '
// to '~' in the order of their codes: the names a face with glyph names
// gives its glyphs for them.
constexpr std::string_view kAsciiGlyphNames =
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft "
    "parenright asterisk plus comma hyphen period slash zero one two three four five six "
    "seven eight nine colon semicolon less equal greater question at A B C D E F G H I J K L "
    "M N O P Q R S T U V W X Y Z bracketleft backslash bracketright asciicircum underscore "
    "grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft bar braceright "
    "asciitilde";

std::string_view GlyphNameOf(char c) {
  std::string_view names = kAsciiGlyphNames;
  for (int skip = c - ' '; skip > 0 && !names.empty(); --skip)
    names.remove_prefix(std::min(names.size(), names.find(' ') + 1));
  return names.substr(0, names.find(' '));
}

// Whether the face in the file draws the printable ASCII characters of the
// text as those characters. A charset cannot tell: a dingbat face such as
// URW's D050000L maps the ASCII codes to its dingbats in its Unicode table,
// and fontconfig then lists them as covered. Where the face names its glyphs,
// each of those characters must lead to the glyph of its standard name
// ("two", or "uni0032"); a face without names is taken at its word.
bool DrawsAsciiAsLetters(const std::string& file, int index, std::string_view text) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  bool letters = false;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) == 0) {
    letters = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    for (size_t i = 0; letters && FT_HAS_GLYPH_NAMES(face) && i < text.size(); ++i) {
      const char c = text[i];
      if (c < ' ' || c > '~') continue;
      const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(c));
      char name[64] = {};
      char uni[16];
      std::snprintf(uni, sizeof uni, "uni%04X", unsigned(c));
      letters = glyph != 0 && FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0 &&
                (std::string_view(name) == GlyphNameOf(c) || std::string_view(name) == uni);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return letters;
}

// The first face in fontconfig's order for the family (its aliases and
// substitutes, then the rest) that is of that family (for a generic name:
// any), regular, and has every wanted character, as the face's own charset
// says and its glyph names confirm. Sorted rather than matched: fontconfig's
// one best match may fail the glyph names where a face after it passes.
std::optional<InstalledFace> MatchFace(FcConfig* config, const std::string& family,
                                       const FcCharSet* wanted, std::string_view text) {
  std::optional<InstalledFace> face;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
    for (int i = 0; i < sorted->nfont && !face; ++i) {
      FcPattern* font = sorted->fonts[i];
      FcChar8* path = nullptr;
      FcChar8* named = nullptr;
      FcCharSet* has = nullptr;
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(font, FC_SLANT, 0, &slant);
      if (FcPatternGetString(font, FC_FAMILY, 0, &named) != FcResultMatch ||
          FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch ||
          FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch)
        continue;
      const bool ofFamily =
          IsGeneric(family) ||
          FcStrCmpIgnoreCase(named, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
      const bool regular =
          weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM && slant == FC_SLANT_ROMAN;
      if (ofFamily && regular && FcCharSetIsSubset(wanted, has) &&
          DrawsAsciiAsLetters(reinterpret_cast<const char*>(path), index, text))
        face = InstalledFace{reinterpret_cast<const char*>(named),
                             reinterpret_cast<const char*>(path), 0};
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return face;
}

// Points at 96 dots an inch, as the text is measured on the screen.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

}  // namespace

std::optional<InstalledFace> FindFace(const std::vector<std::string>& families,
                                      std::string_view characters) {
  // Loading the configuration is the slow part: all the questions share one.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return std::nullopt;
  FcCharSet* wanted = CharSetOf(characters);
  std::optional<InstalledFace> face;
  for (size_t i = 0; i < families.size() && !face; ++i)
    if ((face = MatchFace(config, families[i], wanted, characters))) face->rank = i;
  FcCharSetDestroy(wanted);
  FcConfigDestroy(config);
  return face;
}

const BuiltInFace& ProgramFace() {
  static const BuiltInFace face(
      std::span<const uint8_t>(stored::kBuiltInFace, stored::kBuiltInFaceSize));
  return face;
}

SdlTextRenderer::SdlTextRenderer(std::string family, std::string characters)
    : family_(std::move(family)), characters_(std::move(characters)) {}

SdlTextRenderer::~SdlTextRenderer() {
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

const std::string& SdlTextRenderer::FontFile() {
  // Looked up when text is first drawn, not at start-up: the title screen
  // shows none, and finding the face takes longer than the rest of start-up.
  if (!fontLookedUp_) {
    fontLookedUp_ = true;
    face_ = FindFace({family_, "sans-serif", "DejaVu Sans"}, characters_);
    if (face_) fontFile_ = face_->file;
    if (!face_ || face_->rank > 0)
      std::fprintf(stderr, "No \"%s\" face has the characters %s; the text is written in %s.\n",
                   family_.c_str(), characters_.c_str(), FaceName().c_str());
    ttfStarted_ = face_ && TTF_Init() == 0;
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

std::string SdlTextRenderer::FaceName() {
  FontFile();
  return face_ ? face_->family + " (" + face_->file + ")" : "the face built into the program";
}

bool SdlTextRenderer::Render(const std::string& text, TColor color, int pixels) {
  if (cached_.text == text && cached_.color == color && cached_.pixels == pixels) return true;
  if (FontFile().empty()) {
    // The built-in face, its capitals as tall as those of a face of this
    // size, in the same cell of keyed runs.
    const BuiltInFace& face = ProgramFace();
    const int scale = BuiltInFace::ScaleFor(pixels);
    const uint16_t ink = ToRGB565(color), background = uint16_t(~ink);
    Surface16 cell(BuiltInFace::Width(text, scale), BuiltInFace::Height(scale));
    for (int row = 0; row < cell.Height(); ++row) {
      uint16_t* d = cell.Row(row);
      for (int col = 0; col < cell.Width(); ++col)
        d[col] = face.Ink(text, scale, col, row) ? ink : background;
    }
    cached_ = {text, color, pixels, KeyedRuns(cell, cell.ClientRect(), background)};
    return true;
  }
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
