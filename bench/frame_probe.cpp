// Loaded into the real program with LD_PRELOAD by frame_cost_bench: counts
// the presents, every update of the window surface (whole or by rectangles),
// in the 8-byte file named by SCENE_FRAME_PROBE, which the benchmark reads
// while the program runs. Nothing else of the program changes.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<uint64_t>* counter = nullptr;

[[gnu::constructor]] void Loaded() {
  const char* path = std::getenv("SCENE_FRAME_PROBE");
  if (path == nullptr) return;
  const int fd = open(path, O_RDWR);
  if (fd < 0) return;
  void* p = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p != MAP_FAILED) counter = static_cast<std::atomic<uint64_t>*>(p);
}

void Count() {
  if (counter != nullptr) counter->fetch_add(1, std::memory_order_relaxed);
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  Count();
  return next(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects,
                                            int numrects) {
  static const auto next =
      Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  Count();
  return next(window, rects, numrects);
}
