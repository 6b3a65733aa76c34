// What presenting one 800x600 16-bit frame costs on each way SDL2 offers,
// under Xvfb at depth 16 and at depth 24, and whether the screen then shows
// the frame exactly (compared with a screenshot, 5-6-5 bits of each pixel).
//
//   Present/depth<d>/surface           window surface, SDL's own choice of
//                                      framebuffer (no hint)
//   Present/depth<d>/surface_native    window surface, SDL_HINT_FRAMEBUFFER_
//                                      ACCELERATION "0": X's shared memory image
//   Present/depth<d>/surface_texture   the same hint "1": a renderer's texture
//   Present/depth<d>/renderer_<name>   SDL_Renderer <name> with an RGB565
//                                      streaming texture, no vsync
//
// The window surfaces are filled by the display's own copy (dx::FrameCopy):
// one memcpy a row into a 16-bit surface, widened by the processor's fastest
// kernel into a 32-bit one. Each present ends with XSync, so that the time includes the server's
// side of the copy.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NoiseFrame.h"
#include "platform/Surface16.h"
#include "platform/sdl/SdlFrameCopy.h"
#include "support/Processes.h"

namespace {

using testing_support::Xvfb;

constexpr int kWidth = 800, kHeight = 600;

// One way of putting frames on the screen.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual bool Ready() const = 0;
  virtual void Present(const dx::Surface16& frame) = 0;
};

// The window surface, the frame copied into it by the display's own copy.
class SurfacePresenter : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s == nullptr) return;
    copy_.Prepare(s->format);
    format_ = SDL_GetPixelFormatName(s->format->format);
  }
  bool Ready() const override { return SDL_GetWindowSurface(window_) != nullptr; }
  void Present(const dx::Surface16& frame) override {
    if (!copy_.Copy(frame, SDL_GetWindowSurface(window_), kWidth, kHeight)) return;
    const SDL_Rect all{0, 0, kWidth, kHeight};
    SDL_UpdateWindowSurfaceRects(window_, &all, 1);
  }
  const std::string& Format() const { return format_; }

 private:
  SDL_Window* window_;
  dx::FrameCopy copy_;
  std::string format_;
};

class RendererPresenter : public Presenter {
 public:
  RendererPresenter(SDL_Window* window, const std::string& driver) {
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && driver == info.name)
        renderer_ = SDL_CreateRenderer(window, i, 0);
    }
    if (renderer_ == nullptr) return;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
  }
  ~RendererPresenter() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  }
  bool Ready() const override { return texture_ != nullptr; }
  void Present(const dx::Surface16& frame) override {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch), frame.Row(y),
                  kWidth * 2);
    SDL_UnlockTexture(texture_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// Pixels whose 5-6-5 bits on the screen differ from the frame's.
long Differences(const dx::Surface16& frame, const Xvfb::Shot& shot) {
  if (shot.width < kWidth || shot.height < kHeight) return long(kWidth) * kHeight;
  long n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) n += dx::ToRGB565(shot.At(x, y)) != frame.At(x, y);
  return n;
}

struct Server {
  int depth;
  std::unique_ptr<Xvfb> x;
};

void RunPresent(benchmark::State& state, const Server& server, const std::string& path,
                const dx::Surface16& frame) {
  if (server.x->Display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  setenv("DISPLAY", server.x->Display().c_str(), 1);
  if (path == "surface_native")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  else if (path == "surface_texture")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  else
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("present", 0, 0, kWidth, kHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  std::unique_ptr<Presenter> presenter;
  std::string label;
  if (window != nullptr) {
    if (path.rfind("renderer_", 0) == 0) {
      presenter = std::make_unique<RendererPresenter>(window, path.substr(9));
    } else {
      auto s = std::make_unique<SurfacePresenter>(window);
      label = s->Format();
      presenter = std::move(s);
    }
  }
  Display* display = nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11)
    display = wm.info.x11.display;
  if (!presenter || !presenter->Ready() || display == nullptr) {
    state.SkipWithError(("cannot present: " + std::string(SDL_GetError())).c_str());
  } else {
    for (int i = 0; i < 5; ++i) {
      SDL_PumpEvents();
      presenter->Present(frame);
      XSync(display, False);
    }
    const long wrong = Differences(frame, server.x->Screenshot());
    for (auto _ : state) {
      presenter->Present(frame);
      XSync(display, False);
    }
    state.counters["wrong_pixels"] = double(wrong);
    state.SetLabel(label);
  }
  presenter.reset();
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const dx::Surface16 frame = bench::NoiseFrame();
  std::vector<Server> servers;
  for (int depth : {16, 24})
    servers.push_back({depth, std::make_unique<Xvfb>("800x600x" + std::to_string(depth))});
  const char* paths[] = {"surface",           "surface_native",  "surface_texture",
                         "renderer_software", "renderer_opengl", "renderer_opengles2"};
  for (const Server& s : servers)
    for (const char* p : paths) {
      const std::string path = p;
      benchmark::RegisterBenchmark(
          ("Present/depth" + std::to_string(s.depth) + "/" + path).c_str(),
          [&s, path, &frame](benchmark::State& state) { RunPresent(state, s, path, frame); })
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
