// What start-up is measured against: an SDL program that opens an 800x600
// window, fills it and shows it, then ends. startup_bench runs it with the
// same probe as the program, which notes its first pixels and ends it there.
#include <SDL.h>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Bare", 0, 0, 800, 600, SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 128));
  const SDL_Rect all{0, 0, surface->w, surface->h};
  SDL_UpdateWindowSurfaceRects(window, &all, 1);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
