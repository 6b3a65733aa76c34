/*
 * Paints a message box on an SDL window surface and runs its own event loop until the box is
 * closed. The text is measured first, the measures fix one Layout, and that Layout serves both the
 * painting and the test for clicks on the button. Text is drawn through Blit, with an SDL_ttf font
 * or, given none, the built-in face. Where no window or no drawable surface can be had, the
 * message goes to an X11 box or to standard error instead. A request to quit met in the loop is
 * queued again for the caller.
 */
#include "platform/sdl/SdlErrorBox.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlPtr.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlVideo.h"

namespace dx {

namespace {

constexpr int kTitleHeight = 24;
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

void ToStandardError(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A blank line is kept as one space, so it still takes up a row: "a\n\nb\n" gives "a", " " and
  // "b", with nothing after the final newline.
  for (std::string line; std::getline(in, line);) lines.push_back(line.empty() ? " " : line);
  // An empty message gives no line above; the list returned has at least one.
  if (lines.empty()) lines.push_back(" ");
  return lines;
}

// A red disc with a white cross.
void DrawStopIcon(SDL_Surface* s, int left, int top) {
  const uint32_t red = SDL_MapRGB(s->format, 200, 30, 30);
  const uint32_t white = SDL_MapRGB(s->format, 255, 255, 255);
  const double r = kIconSize / 2.0;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // Measured from the pixel's centre: x = 0 gives 0.5 - 16 = -15.5, so a corner pixel has
      // 480.5 against r * r = 256 and is left unpainted.
      const double dx = x + 0.5 - r, dy = y + 0.5 - r;
      if (dx * dx + dy * dy > r * r) continue;
      // Near either diagonal |dx| and |dy| are almost equal; the second test ends the arms 8
      // pixels from the centre.
      const bool cross = std::abs(std::abs(dx) - std::abs(dy)) < 2.2 && std::abs(dx) < r * 0.5;
      SDL_Rect px{left + x, top + y, 1, 1};
      SDL_FillRect(s, &px, cross ? white : red);
    }
}

// The built-in face's scale where no installed face has the box's characters:
// capitals as tall as those of the 15-pixel face otherwise used.
constexpr int kBuiltInScale = 2;

void Blit(SDL_Surface* dest, TTF_Font* font, const std::string& text, SDL_Color color, int x,
          int y) {
  if (font == nullptr) {
    const BuiltInFace& face = ProgramFace();
    const uint32_t ink = SDL_MapRGB(dest->format, color.r, color.g, color.b);
    const int w = BuiltInFace::Width(text, kBuiltInScale), h = BuiltInFace::Height(kBuiltInScale);
    // Steps by whole cells of the scaled face: one test at a cell's top left corner decides its 2
    // by 2 square.
    for (int row = 0; row < h; row += kBuiltInScale)
      for (int col = 0; col < w; col += kBuiltInScale)
        if (face.Ink(text, kBuiltInScale, col, row)) {
          SDL_Rect px{x + col, y + row, kBuiltInScale, kBuiltInScale};
          SDL_FillRect(dest, &px, ink);
        }
    return;
  }
  SdlSurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), color));
  if (!rendered) return;
  // The blended surface carries alpha, so the glyph edges mix with what is already painted at this
  // place; backgrounds must be drawn first.
  SDL_Rect at{x, y, rendered->w, rendered->h};
  SDL_BlitSurface(rendered.get(), nullptr, dest, &at);
}

// Sizes in pixels, the button relative to the window's top left corner, as mouse events are.
struct Layout {
  int width, height;
  SDL_Rect button;
};

void Draw(SDL_Window* window, TTF_Font* font, const Layout& layout, const std::string& caption,
          const std::vector<std::string>& lines, int lineHeight) {
  // Fetched anew for each drawing, since SDL may replace it; it belongs to the window and must not
  // be freed here.
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr) return;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 90, 90, 90));
  // Leaves one pixel of the darker fill showing all round as the border; the button is framed the
  // same way below.
  SDL_Rect body{1, 1, layout.width - 2, layout.height - 2};
  SDL_FillRect(s, &body, SDL_MapRGB(s->format, 236, 236, 236));
  SDL_Rect title{1, 1, layout.width - 2, kTitleHeight};
  SDL_FillRect(s, &title, SDL_MapRGB(s->format, 40, 70, 140));
  Blit(s, font, caption, {255, 255, 255, 255}, 8, 4);
  const int top = kTitleHeight + kMargin;
  DrawStopIcon(s, kMargin, top);
  for (size_t i = 0; i < lines.size(); ++i)
    Blit(s, font, lines[i], {0, 0, 0, 255}, kMargin * 2 + kIconSize, top + int(i) * lineHeight + 6);
  SDL_FillRect(s, &layout.button, SDL_MapRGB(s->format, 90, 90, 90));
  SDL_Rect face{layout.button.x + 1, layout.button.y + 1, layout.button.w - 2, layout.button.h - 2};
  SDL_FillRect(s, &face, SDL_MapRGB(s->format, 250, 250, 250));
  int tw = BuiltInFace::Width("OK", kBuiltInScale), th = BuiltInFace::Height(kBuiltInScale);
  if (font != nullptr) TTF_SizeUTF8(font, "OK", &tw, &th);
  Blit(s, font, "OK", {0, 0, 0, 255}, layout.button.x + (layout.button.w - tw) / 2,
       layout.button.y + (layout.button.h - th) / 2);
  SDL_UpdateWindowSurface(window);
}

// Half-open: the left and top edges count as inside, the right and bottom ones do not.
bool Inside(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

void ShowSdlErrorBox(SDL_Window* owner, const std::string& caption, const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    ToStandardError(caption, text);
    return;
  }
  // A face that has every character of the box, else the built-in one; then
  // the message also goes to standard error, where it can be read whole.
  const bool ttf = TTF_Init() == 0;
  const std::optional<InstalledFace> face =
      FindFace({"sans-serif", "DejaVu Sans"}, caption + text + "OK");
  // The order of the tests matters: face is read only when it holds a value. A null font from here
  // on means the built-in face, in measuring and in drawing alike.
  TtfFontPtr font(ttf && face ? TTF_OpenFont(face->file.c_str(), 15) : nullptr);
  if (!font) ToStandardError(caption, text);

  const std::vector<std::string> lines = Lines(text);
  const int lineHeight =
      font ? TTF_FontLineSkip(font.get()) : BuiltInFace::Height(kBuiltInScale) - kBuiltInScale;
  const auto width = [&](const std::string& s) {
    int w = BuiltInFace::Width(s, kBuiltInScale), h = 0;
    if (font) TTF_SizeUTF8(font.get(), s.c_str(), &w, &h);
    return w;
  };
  int textWidth = 0;
  for (const auto& line : lines) textWidth = std::max(textWidth, width(line));
  const int captionWidth = width(caption);
  Layout layout{};
  // Three margins are left of the icon, between icon and text, and right of the text. A text 300
  // wide with a caption 100 wide gives max(380, 124, 240) = 380.
  layout.width = std::max({kMargin * 3 + kIconSize + textWidth, captionWidth + 24, 240});
  // The 12 is 6 pixels above the text, which Draw adds, and 6 below. Three lines of 18 give 66, so
  // the box is 164 high and its button starts at 122.
  const int bodyHeight = std::max(kIconSize, int(lines.size()) * lineHeight + 12);
  layout.height = kTitleHeight + kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
  layout.button = {(layout.width - kButtonWidth) / 2, layout.height - kMargin - kButtonHeight,
                   kButtonWidth, kButtonHeight};

  SdlWindowPtr window(SDL_CreateWindow(
      caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, layout.width, layout.height,
      SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR));
  if (!window) {
    // Without a font the message has already been written above, so it is not written twice.
    if (font) ToStandardError(caption, text);
    // The font must be closed while SDL_ttf is still running, hence before TTF_Quit.
    font.reset();
    if (ttf) TTF_Quit();
    return;
  }
  if (SDL_GetWindowSurface(window.get()) == nullptr) {
    // A display SDL can draw nothing on (an 8-bit colour map): the X server
    // draws the box itself.
    window.reset();
    font.reset();
    if (ttf) TTF_Quit();
    if (!ShowPlainX11Box(caption, text)) ToStandardError(caption, text);
    if (owner != nullptr) SDL_RaiseWindow(owner);
    return;
  }
  if (owner != nullptr) SDL_SetWindowModalFor(window.get(), owner);
  SDL_ShowWindow(window.get());
  SDL_RaiseWindow(window.get());
  // Remembers whether the pointer was shown, so that the state can be put back after the box.
  const int pointer = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
  // The queue also carries events of other windows; the id tells which are the box's own.
  const uint32_t id = SDL_GetWindowID(window.get());
  Draw(window.get(), font.get(), layout, caption, lines, lineHeight);

  bool quitAfter = false, gone = false;
  for (bool open = true; open;) {
    SDL_Event e;
    if (!WaitForEvent(window.get(), &e, 250)) {
      // No event came in time, so e holds nothing to read; the wait is used to repaint the box.
      Draw(window.get(), font.get(), layout, caption, lines, lineHeight);
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        quitAfter = true;
        open = false;
        break;
      case SDL_KEYDOWN:
        if (e.key.windowID == id &&
            (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
             e.key.keysym.sym == SDLK_SPACE || e.key.keysym.sym == SDLK_ESCAPE))
          open = false;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.windowID == id && Inside(layout.button, e.button.x, e.button.y)) open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == id) {
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
            Draw(window.get(), font.get(), layout, caption, lines, lineHeight);
        }
        break;
      case SDL_SYSWMEVENT:
        // Another client destroyed the box: it is gone as if closed. The main
        // window destroyed under it ends the program, as it would without
        // the box.
        if (DestroyedFromOutside(e, window.get())) open = false, gone = true;
        if (DestroyedFromOutside(e, owner)) open = false, quitAfter = true;
        break;
      default:
        // The box is modal: input meant for the main window is dropped.
        break;
    }
  }
  // Needs the window pointer, so it has to come before the reset that destroys the window.
  if (gone) BeforeDestroyingGoneWindow(window.get());
  window.reset();
  font.reset();
  if (ttf) TTF_Quit();
  SDL_ShowCursor(pointer);
  if (owner != nullptr) SDL_RaiseWindow(owner);
  // The loop took the quit event off the queue; a new one is pushed once the box is gone, so that
  // the caller's own event loop meets it.
  if (quitAfter) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

}  // namespace dx
