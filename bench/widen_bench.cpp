// Widening an 800x600 RGB565 frame into a 32-bit surface (XRGB8888, the
// window surface of an X server at depth 24) with each kernel this processor
// runs, against a plain copy of the widened frame: memcpy of its 800x600x4
// bytes into the same surface.
//
//   Widen/800x600/memcpy     the baseline
//   Widen/800x600/<kernel>   dx::FrameCopy::Copy with that kernel: table
//                            (the 64K-entry table), portable, sse2, avx2
//
// Every kernel's surface is compared with the table's before anything is
// timed; the program refuses to measure when one differs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "NoiseFrame.h"
#include "RatioReporter.h"
#include "platform/sdl/SdlFrameCopy.h"
#include "platform/sdl/SdlPtr.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

dx::SdlSurfacePtr Surface() {
  return dx::SdlSurfacePtr(
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888));
}

std::vector<uint8_t> PixelsOf(const SDL_Surface* s) {
  const auto* p = static_cast<const uint8_t*>(s->pixels);
  return {p, p + size_t(s->pitch) * size_t(s->h)};
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const dx::Surface16 frame = bench::NoiseFrame();
  dx::SdlSurfacePtr out = Surface();
  if (!out) {
    std::fprintf(stderr, "no surface: %s\n", SDL_GetError());
    return 1;
  }
  const size_t bytes = size_t(out->pitch) * size_t(out->h);

  std::vector<dx::WidenKernel> kernels;
  for (dx::WidenKernel k : {dx::WidenKernel::Table, dx::WidenKernel::Portable,
                            dx::WidenKernel::Sse2, dx::WidenKernel::Avx2})
    if (dx::WidenKernelRuns(k)) kernels.push_back(k);
  std::vector<dx::FrameCopy> copies(kernels.size());
  std::vector<uint8_t> reference;
  bool same = true;
  for (size_t i = 0; i < kernels.size(); ++i) {
    copies[i].Prepare(out->format, kernels[i]);
    if (copies[i].Kernel() != kernels[i]) {
      std::fprintf(stderr, "%s: not used for XRGB8888\n", dx::WidenKernelName(kernels[i]));
      same = false;
    }
    std::memset(out->pixels, 0x5A, bytes);
    copies[i].Copy(frame, out.get(), kWidth, kHeight);
    if (i == 0) {
      reference = PixelsOf(out.get());
    } else if (PixelsOf(out.get()) != reference) {
      std::fprintf(stderr, "%s: widens otherwise than the table\n",
                   dx::WidenKernelName(kernels[i]));
      same = false;
    }
  }
  if (!same) return 1;
  std::printf("widening kernel chosen here: %s\n", dx::WidenKernelName(dx::BestWidenKernel()));

  // The baseline's source: the widened frame itself, in a buffer of its own.
  const std::vector<uint8_t> widened = reference;
  const std::string group = "Widen/" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "/";
  auto add = [](const std::string& name, auto body) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [body](benchmark::State& state) {
                                   for (auto _ : state) {
                                     body();
                                     benchmark::ClobberMemory();
                                   }
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", bench::MinimumOf);
  };
  SDL_Surface* s = out.get();
  add(group + "memcpy", [s, &widened, bytes] { std::memcpy(s->pixels, widened.data(), bytes); });
  for (size_t i = 0; i < kernels.size(); ++i) {
    const dx::FrameCopy* copy = &copies[i];
    add(group + dx::WidenKernelName(kernels[i]),
        [copy, s, &frame] { copy->Copy(frame, s, kWidth, kHeight); });
  }
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"Widen", "memcpy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
