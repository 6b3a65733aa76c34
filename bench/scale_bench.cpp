// The scaled present in the main thread: the display open in full screen on
// an Xvfb of depth 24, the frame's rows a change reads widened to 32 bits,
// the change's reach scaled into the window surface where the scene shows,
// as the display's present does it, and shown (each present ending with
// XSync), against a plain copy of the same output into the same surface.
//
//   Scaled/<output>/<change>/<way>
//     output    1440x1080 (on 1920x1080, factor 1.8 = 9/5) and 2880x2160 (on
//               3840x2160, 3.6 = 18/5)
//     change    whole: the whole frame; stage4: stage 4's animated picture,
//               340x520 at (220, 80)
//     way       fixed_phase, gather, portable: dx::TScaler with that kernel
//               (gather is the one the present used before fixed_phase);
//               display: the display's own present (dx::SdlDisplay, its wait
//               for the refresh left out); copy: memcpy of a picture of the
//               change's reach, row by row, into the same place
//
// The ratios are of the main thread's processor time, the X server's share
// left out (display_present_bench gives the wall clock's). Every kernel's
// surface is compared with the portable one's and with the display's before
// anything is timed; the program refuses to measure when one differs.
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
#include "platform/sdl/SdlFrameCopy.h"

namespace {

constexpr int kFrameWidth = 800, kFrameHeight = 600;

// One screen open at a time (SDL's video runs on one display), kept from one
// benchmark to the next of the same screen.
bench::DisplayScreen* OpenScreen(const std::string& size) {
  static std::unique_ptr<bench::DisplayScreen> screen;
  static std::string open;
  if (open != size) {
    screen.reset();
    screen = std::make_unique<bench::DisplayScreen>(size);
    open = size;
  }
  return screen->ready ? screen.get() : nullptr;
}

// What the display's present does with a changed rectangle of the frame on
// a 32-bit window surface: widens the rows its reach reads, scales the
// reach, shows it.
class Presenter {
 public:
  explicit Presenter(bench::DisplayScreen& s)
      : window_(s.display->Window()),
        screen_(SDL_GetWindowSurface(window_)),
        shown_(s.display->View().Shown()),
        wide_(size_t(kFrameWidth) * size_t(kFrameHeight)) {
    widen_.Prepare(screen_->format);
  }
  bool Ready() const { return screen_ != nullptr && screen_->format->BytesPerPixel == 4; }
  uint32_t* At(int x, int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen_->pixels) +
                                       size_t(shown_.Top + y) * size_t(screen_->pitch)) +
           shown_.Left + x;
  }
  void Scale(const dx::TScaler& scaler, const dx::Surface16& frame, const dx::TRect& changed) {
    const dx::TRect reach = scaler.Reach(changed);
    const dx::TRect reads = scaler.Reads(reach);
    for (int y = reads.Top; y < reads.Bottom; ++y)
      widen_.CopyRow(frame.Row(y) + reads.Left,
                     wide_.data() + size_t(y) * kFrameWidth + size_t(reads.Left), reads.Width());
    scaler.Scale(reach, wide_.data(), kFrameWidth, At(0, 0), size_t(screen_->pitch) / 4);
  }
  void Show(const dx::TRect& reach) {
    const SDL_Rect r{shown_.Left + reach.Left, shown_.Top + reach.Top, reach.Width(),
                     reach.Height()};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    bench::Sync(window_);
  }
  std::vector<uint8_t> Pixels() const {
    const auto* p = static_cast<const uint8_t*>(screen_->pixels);
    return {p, p + size_t(screen_->pitch) * size_t(screen_->h)};
  }
  void Clear() { std::memset(screen_->pixels, 0x5A, size_t(screen_->pitch) * size_t(screen_->h)); }

 private:
  SDL_Window* window_;
  SDL_Surface* screen_;
  dx::TRect shown_;
  dx::FrameCopy widen_;
  std::vector<uint32_t> wide_;
};

struct Case {
  std::string size;  // the screen
  dx::TRect change;
  std::string way;
};

void Present(benchmark::State& state, const Case& c) {
  bench::DisplayScreen* s = OpenScreen(c.size);
  if (s == nullptr) {
    state.SkipWithError("the display did not open");
    return;
  }
  Presenter p(*s);
  if (!p.Ready()) {
    state.SkipWithError("the window surface is not of 32-bit pixels");
    return;
  }
  const dx::Surface16 frame = bench::NoiseFrame();
  const dx::TRect shown = s->display->View().Shown();
  const dx::TScaler best(kFrameWidth, kFrameHeight, shown.Width(), shown.Height());
  const dx::TRect reach = best.Reach(c.change);
  if (c.way == "copy") {
    const std::vector<uint32_t> picture(size_t(reach.Width()) * size_t(reach.Height()),
                                        0x00808080u);
    const size_t w = size_t(reach.Width());
    for (auto _ : state) {
      for (int y = 0; y < reach.Height(); ++y)
        std::memcpy(p.At(reach.Left, reach.Top + y), picture.data() + size_t(y) * w, w * 4);
      p.Show(reach);
    }
    return;
  }
  if (c.way == "display") {
    for (auto _ : state) {
      s->display->PresentNow(frame, {c.change});
      bench::Sync(s->display->Window());
    }
    return;
  }
  for (const dx::ScaleKernel k :
       {dx::ScaleKernel::Portable, dx::ScaleKernel::Gather, dx::ScaleKernel::FixedPhase})
    if (c.way == dx::ScaleKernelName(k)) {
      const dx::TScaler scaler(kFrameWidth, kFrameHeight, shown.Width(), shown.Height(), k);
      for (auto _ : state) {
        p.Scale(scaler, frame, c.change);
        p.Show(reach);
      }
    }
}

// Every kernel this processor runs scales the whole frame as the portable
// code and the display's own present do.
bool KernelsAgree(const std::string& size) {
  bench::DisplayScreen* s = OpenScreen(size);
  if (s == nullptr) {
    std::fprintf(stderr, "%s: the display did not open\n", size.c_str());
    return false;
  }
  Presenter p(*s);
  if (!p.Ready()) return false;
  const dx::Surface16 frame = bench::NoiseFrame();
  const dx::TRect shown = s->display->View().Shown();
  p.Clear();
  s->display->PresentNow(frame, {{0, 0, kFrameWidth, kFrameHeight}});
  const std::vector<uint8_t> reference = p.Pixels();
  bool same = true;
  for (const dx::ScaleKernel k :
       {dx::ScaleKernel::Portable, dx::ScaleKernel::Gather, dx::ScaleKernel::FixedPhase}) {
    if (!dx::ScaleKernelRuns(k)) continue;
    const dx::TScaler scaler(kFrameWidth, kFrameHeight, shown.Width(), shown.Height(), k);
    p.Clear();
    p.Scale(scaler, frame, {0, 0, kFrameWidth, kFrameHeight});
    if (scaler.Kernel() != k || p.Pixels() != reference) {
      std::fprintf(stderr, "%s at %s: not used, or scales otherwise than the display\n",
                   dx::ScaleKernelName(k), size.c_str());
      same = false;
    }
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> ways = {"copy", "display"};
  for (const dx::ScaleKernel k :
       {dx::ScaleKernel::FixedPhase, dx::ScaleKernel::Gather, dx::ScaleKernel::Portable})
    if (dx::ScaleKernelRuns(k)) ways.push_back(dx::ScaleKernelName(k));
  const std::vector<std::pair<std::string, std::string>> screens = {{"1920x1080", "1440x1080"},
                                                                    {"3840x2160", "2880x2160"}};
  for (const auto& [size, output] : screens)
    if (!KernelsAgree(size)) return 1;
  std::printf("scaling kernel chosen here: %s\n", dx::ScaleKernelName(dx::BestScaleKernel()));
  for (const auto& [size, output] : screens)
    for (const auto& [change, rect] : std::vector<std::pair<const char*, dx::TRect>>{
             {"whole", {0, 0, kFrameWidth, kFrameHeight}}, {"stage4", {220, 80, 560, 600}}})
      for (const std::string& way : ways)
        benchmark::RegisterBenchmark(
            ("Scaled/" + output + "/" + change + "/" + way).c_str(),
            [c = Case{size, rect, way}](benchmark::State& st) { Present(st, c); })
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", bench::MinimumOf);
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"Scaled", "copy"}},
                                bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
