// SDL objects owned by std::unique_ptr with their own deleters.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace dx {

// One overload for each type lets a single stateless deleter serve all the aliases below;
// unique_ptr does not call it for null. A surface from SDL_GetWindowSurface belongs to its window
// and must not be put in SdlSurfacePtr.
struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  // Has to run before TTF_Quit, so reset the pointer first.
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  void operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }
};

using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using TtfFontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using SdlPixelFormatPtr = std::unique_ptr<SDL_PixelFormat, SdlDeleter>;

}  // namespace dx
