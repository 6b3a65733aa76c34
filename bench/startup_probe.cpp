// Loaded into the real program with LD_PRELOAD by startup_bench: notes when
// start-up reaches each of its steps, and how long the display-mode switch
// takes, by wrapping the SDL calls that mark them; writes the times to the
// file named by SCENE_STARTUP_LOG at the first presented frame and ends the
// process there. Times are CLOCK_MONOTONIC nanoseconds, comparable with the
// launcher's.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

int64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Marks {
  int64_t loaded = 0;      // this library's constructor: the program is mapped
  int64_t sdlInit = 0;     // main has begun (the application's SDL_Init)
  int64_t videoInit = 0;   // SDL's video asked to start
  int64_t videoDone = 0;   // SDL's video started
  int64_t window = 0;      // the window exists: the main window is built
  int64_t modeSwitch = 0;  // time inside the display-mode calls
  int64_t surfaces = 0;    // the display's first (black) update
  int64_t loopStart = 0;   // the first event polled after the surfaces
  int64_t firstFrame = 0;  // the first frame presented
} marks;

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Finish() {
  marks.firstFrame = Now();
  if (const char* path = std::getenv("SCENE_STARTUP_LOG")) {
    if (FILE* f = std::fopen(path, "w")) {
      for (const int64_t t :
           {marks.loaded, marks.sdlInit, marks.videoInit, marks.videoDone, marks.window,
            marks.modeSwitch, marks.surfaces, marks.loopStart, marks.firstFrame})
        std::fprintf(f, "%lld ", static_cast<long long>(t));
      std::fclose(f);
    }
  }
  _exit(0);
}

[[gnu::constructor]] void Loaded() { marks.loaded = Now(); }

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
  if (marks.sdlInit == 0) marks.sdlInit = Now();
  return Next<int (*)(Uint32)>("SDL_Init")(flags);
}

int SDL_InitSubSystem(Uint32 flags) {
  const bool video = (flags & SDL_INIT_VIDEO) != 0 && marks.videoInit == 0;
  if (video) marks.videoInit = Now();
  const int r = Next<int (*)(Uint32)>("SDL_InitSubSystem")(flags);
  if (video) marks.videoDone = Now();
  return r;
}

int SDL_PollEvent(SDL_Event* e) {
  if (marks.surfaces != 0 && marks.loopStart == 0) marks.loopStart = Now();
  return Next<int (*)(SDL_Event*)>("SDL_PollEvent")(e);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  SDL_Window* window = Next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>(
      "SDL_CreateWindow")(title, x, y, w, h, flags);
  if (marks.window == 0) marks.window = Now();
  return window;
}

int SDL_SetWindowDisplayMode(SDL_Window* window, const SDL_DisplayMode* mode) {
  const int64_t start = Now();
  const int r =
      Next<int (*)(SDL_Window*, const SDL_DisplayMode*)>("SDL_SetWindowDisplayMode")(window, mode);
  marks.modeSwitch += Now() - start;
  return r;
}

int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  const int64_t start = Now();
  const int r = Next<int (*)(SDL_Window*, Uint32)>("SDL_SetWindowFullscreen")(window, flags);
  marks.modeSwitch += Now() - start;
  return r;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  const int r = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface")(window);
  if (marks.surfaces == 0) marks.surfaces = Now();
  return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  const int r = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects")(
      window, rects, n);
  Finish();
  return r;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent")(renderer);
  Finish();
}

}  // extern "C"
