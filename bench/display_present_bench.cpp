// The program's own present (dx::SdlDisplay, without its wait for the
// refresh) under Xvfb at depth 24, each present ending in XSync so that the
// server's side of it counts:
//
//   Changes/<screen>/<what>  a frame of which only <what> changed, against
//                            the whole frame presented (the present of every
//                            frame before only changes were presented):
//     nothing        no rectangle at all
//     pointer        the cursor's square where it was and where it is
//     animation      one animated picture, 340x520
//     whole          the whole 800x600 frame
//   on 800x600 (one to one) and 1920x1080 (scaled to 1440x1080).
//
//   Scaled/<output>/<way>    the whole frame shown at 1440x1080 and 2880x2160:
//     ours           the display's scaler (whole factor by repetition, then
//                    linear), into the window surface
//     sdl_linear     SDL's own linear stretch (SDL_SoftStretchLinear) of the
//                    frame widened to 32 bits, into the same surface
//     copy           a plain copy of a picture of the output's size into the
//                    surface: what no scaler can beat
//
// Ratios in the report are against "whole" and against "copy".
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DisplayScreen.h"
#include "NoiseFrame.h"
#include "RatioReporter.h"
#include "platform/Scaling.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlFrameCopy.h"

namespace {

using Screen = bench::DisplayScreen;
using bench::Sync;

void Changes(benchmark::State& state, const std::string& size,
             const std::vector<dx::TRect>& changed) {
  Screen s(size);
  if (!s.ready) {
    state.SkipWithError("the display did not open");
    return;
  }
  const dx::Surface16 frame = bench::NoiseFrame();
  s.display->PresentNow(frame, {{0, 0, 800, 600}});
  for (auto _ : state) {
    s.display->PresentNow(frame, changed);
    Sync(s.display->Window());
  }
}

enum class Way { Ours, SdlLinear, Copy };

void Scaled(benchmark::State& state, const std::string& size, Way way) {
  Screen s(size);
  if (!s.ready) {
    state.SkipWithError("the display did not open");
    return;
  }
  const dx::Surface16 frame = bench::NoiseFrame();
  SDL_Window* window = s.display->Window();
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  const dx::TRect shown = s.display->View().Shown();
  const SDL_Rect out{shown.Left, shown.Top, shown.Width(), shown.Height()};
  // The frame widened to the surface's format once: what SDL's stretch reads,
  // and a picture of the output's size for the plain copy.
  dx::FrameCopy widen;
  widen.Prepare(screen->format);
  std::vector<uint32_t> wide(800 * 600);
  for (int y = 0; y < 600; ++y) widen.CopyRow(frame.Row(y), wide.data() + size_t(y) * 800, 800);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(wide.data(), 800, 600, 32, 800 * 4,
                                                           screen->format->format);
  std::vector<uint32_t> big(size_t(out.w) * size_t(out.h), 0x00808080);
  for (auto _ : state) {
    switch (way) {
      case Way::Ours:
        s.display->PresentNow(frame, {{0, 0, 800, 600}});
        break;
      case Way::SdlLinear: {
        SDL_Rect from{0, 0, 800, 600}, to = out;
        SDL_SoftStretchLinear(source, &from, screen, &to);
        SDL_UpdateWindowSurfaceRects(window, &out, 1);
        break;
      }
      case Way::Copy: {
        auto* base = static_cast<uint8_t*>(screen->pixels);
        for (int y = 0; y < out.h; ++y)
          std::memcpy(base + size_t(out.y + y) * size_t(screen->pitch) + size_t(out.x) * 4,
                      big.data() + size_t(y) * size_t(out.w), size_t(out.w) * 4);
        SDL_UpdateWindowSurfaceRects(window, &out, 1);
        break;
      }
    }
    Sync(window);
  }
  SDL_FreeSurface(source);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<std::pair<const char*, std::vector<dx::TRect>>> changes = {
      {"nothing", {}},
      {"pointer", {{100, 100, 132, 132}, {104, 103, 136, 135}}},
      {"animation", {{220, 80, 560, 600}}},
      {"whole", {{0, 0, 800, 600}}},
  };
  for (const char* size : {"800x600", "1920x1080"})
    for (const auto& [name, rects] : changes)
      benchmark::RegisterBenchmark((std::string("Changes/") + size + "/" + name).c_str(),
                                   [size = std::string(size), rects = rects](benchmark::State& st) {
                                     Changes(st, size, rects);
                                   })
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(5)
          ->ComputeStatistics("min", bench::MinimumOf);
  for (const auto& [size, output] :
       {std::pair<const char*, const char*>{"1920x1080", "1440x1080"}, {"3840x2160", "2880x2160"}})
    for (const auto& [name, way] : {std::pair<const char*, Way>{"ours", Way::Ours},
                                    {"sdl_linear", Way::SdlLinear},
                                    {"copy", Way::Copy}})
      benchmark::RegisterBenchmark(
          (std::string("Scaled/") + output + "/" + name).c_str(),
          [size = std::string(size), way = way](benchmark::State& st) { Scaled(st, size, way); })
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(5)
          ->ComputeStatistics("min", bench::MinimumOf);
  bench::RatioReporter reporter(
      std::map<std::string, std::string>{{"Changes", "whole"}, {"Scaled", "copy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
