// The scaled present's work in the main thread, without a display server:
// the frame's rows a change reads widened to 32 bits, then the change's
// reach scaled into a 32-bit surface of the screen's size (XRGB8888, the
// window surface of an X server at depth 24) where the scene shows, as the
// display's present does it, against a plain copy of the same output.
//
//   Scaled/<output>/<change>/<way>
//     output    1440x1080 (on 1920x1080, factor 1.8) and 2880x2160 (on
//               3840x2160, 3.6)
//     change    whole: the whole frame; stage4: stage 4's animated picture,
//               340x520 at (220, 80)
//     way       fixed_phase, gather, portable: dx::TScaler with that kernel
//               (gather is the kernel the present used before fixed_phase);
//               copy: memcpy of a picture of the change's reach, row by row,
//               into the same place of the same surface
//
// Every kernel's surface is compared with the portable one's before anything
// is timed; the program refuses to measure when one differs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NoiseFrame.h"
#include "RatioReporter.h"
#include "platform/Scaling.h"
#include "platform/sdl/SdlFrameCopy.h"
#include "platform/sdl/SdlPtr.h"

namespace {

constexpr int kFrameWidth = 800, kFrameHeight = 600;

struct Screen {
  int width, height;
};

// One screen's surface, where the scene shows on it, and the frame widened
// into a buffer of the frame's size, as the display keeps it.
struct Target {
  explicit Target(const Screen& s)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_XRGB8888)),
        shown(dx::TSceneView(kFrameWidth, kFrameHeight, s.width, s.height).Shown()),
        wide(size_t(kFrameWidth) * size_t(kFrameHeight)) {
    widen.Prepare(surface->format);
  }
  uint32_t* At(int x, int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                       size_t(shown.Top + y) * size_t(surface->pitch)) +
           shown.Left + x;
  }
  size_t Pitch() const { return size_t(surface->pitch) / 4; }

  dx::SdlSurfacePtr surface;
  dx::TRect shown;
  dx::FrameCopy widen;
  std::vector<uint32_t> wide;
};

// What the display's present does with a changed rectangle of the frame on
// a 32-bit surface: widens the rows its reach reads, scales the reach.
void Present(Target& t, const dx::TScaler& scaler, const dx::Surface16& frame,
             const dx::TRect& changed) {
  const dx::TRect reach = scaler.Reach(changed);
  const dx::TRect reads = scaler.Reads(reach);
  for (int y = reads.Top; y < reads.Bottom; ++y)
    t.widen.CopyRow(frame.Row(y) + reads.Left,
                    t.wide.data() + size_t(y) * kFrameWidth + size_t(reads.Left), reads.Width());
  scaler.Scale(reach, t.wide.data(), kFrameWidth, t.At(0, 0), t.Pitch());
}

std::vector<uint8_t> PixelsOf(const SDL_Surface* s) {
  const auto* p = static_cast<const uint8_t*>(s->pixels);
  return {p, p + size_t(s->pitch) * size_t(s->h)};
}

void Register(const std::string& name, std::function<void()> body) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [body](benchmark::State& state) {
                                 for (auto _ : state) {
                                   body();
                                   benchmark::ClobberMemory();
                                 }
                               })
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", bench::MinimumOf);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const dx::Surface16 frame = bench::NoiseFrame();
  std::vector<dx::ScaleKernel> kernels;
  for (const dx::ScaleKernel k :
       {dx::ScaleKernel::Portable, dx::ScaleKernel::Gather, dx::ScaleKernel::FixedPhase})
    if (dx::ScaleKernelRuns(k)) kernels.push_back(k);
  const std::vector<std::pair<const char*, dx::TRect>> changes = {
      {"whole", {0, 0, kFrameWidth, kFrameHeight}}, {"stage4", {220, 80, 560, 600}}};

  // Kept alive until the benchmarks have run.
  std::vector<std::unique_ptr<Target>> targets;
  std::vector<std::unique_ptr<dx::TScaler>> scalers;
  std::deque<std::vector<uint32_t>> pictures;
  bool same = true;
  for (const Screen& screen : {Screen{1920, 1080}, Screen{3840, 2160}}) {
    auto& t = *targets.emplace_back(std::make_unique<Target>(screen));
    if (!t.surface) {
      std::fprintf(stderr, "no surface: %s\n", SDL_GetError());
      return 1;
    }
    const std::string output =
        std::to_string(t.shown.Width()) + "x" + std::to_string(t.shown.Height());
    std::vector<const dx::TScaler*> ours;
    std::vector<uint8_t> reference;
    for (const dx::ScaleKernel k : kernels) {
      const auto& s = *scalers.emplace_back(std::make_unique<dx::TScaler>(
          kFrameWidth, kFrameHeight, t.shown.Width(), t.shown.Height(), k));
      if (s.Kernel() != k) {
        std::fprintf(stderr, "%s: not used at %s\n", dx::ScaleKernelName(k), output.c_str());
        same = false;
      }
      std::memset(t.surface->pixels, 0x5A, size_t(t.surface->pitch) * size_t(t.surface->h));
      Present(t, s, frame, {0, 0, kFrameWidth, kFrameHeight});
      if (reference.empty()) {
        reference = PixelsOf(t.surface.get());
      } else if (PixelsOf(t.surface.get()) != reference) {
        std::fprintf(stderr, "%s: scales otherwise than portable at %s\n", dx::ScaleKernelName(k),
                     output.c_str());
        same = false;
      }
      ours.push_back(&s);
    }
    for (const auto& [change, rect] : changes) {
      const std::string group = "Scaled/" + output + "/" + change + "/";
      const dx::TRect reach = ours.front()->Reach(rect);
      const auto& picture =
          pictures.emplace_back(size_t(reach.Width()) * size_t(reach.Height()), 0x00808080u);
      Register(group + "copy", [&t, &picture, reach] {
        const size_t w = size_t(reach.Width());
        for (int y = 0; y < reach.Height(); ++y)
          std::memcpy(t.At(reach.Left, reach.Top + y), picture.data() + size_t(y) * w, w * 4);
      });
      for (size_t i = 0; i < kernels.size(); ++i)
        Register(group + dx::ScaleKernelName(kernels[i]),
                 [&t, s = ours[i], &frame, rect = rect] { Present(t, *s, frame, rect); });
    }
  }
  if (!same) return 1;
  std::printf("scaling kernel chosen here: %s\n", dx::ScaleKernelName(dx::BestScaleKernel()));
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"Scaled", "copy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
