// Whole-frame composition and the keyed copy alone, ours against SDL2's
// software blitter and the memory floor, all on the same surfaces in one run.
//
//   Frame/<frame>/floor        memset + memcpy of the frame + a copy a row of
//                              each sprite's opaque pixels
//   Frame/<frame>/ours         the program's composition: fill, sprites, text
//   Frame/<frame>/handler      the whole frame handler: moves, then composes
//   Frame/<frame>/sdl_best     memset, memcpy of the background, SDL's
//                              run-length keyed blits for the rest
//   Frame/<frame>/sdl_shipped  SDL_FillRect, SDL_BlitSurface for everything
//   Frame/<frame>/per_pixel    the plain loop, one comparison a pixel
//   Frame/<frame>/base         memset and memcpy of the background alone
//   Frame/<frame>/base_ours_sprites  the same, then our copies of the
//                              sprites above the background (no text)
//   Frame/<frame>/base_sdl_sprites   the same with SDL's blits (and text)
//
// Frames: "title", "stage0", "stage4" (mid-animation), "stage7" (pop-up).
// The frames are the main window's own (TForm1 on the tests' in-memory
// ports), on the pictures of Data1 or, without them, on synthetic ones of the
// same sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Composition.h"
#include "KeyedCompare.h"
#include "RatioReporter.h"
#include "WindowFrames.h"
#include "platform/Blit.h"
#include "platform/sdl/SdlText.h"

namespace {

using namespace bench;

// The straightforward way: a fill loop, the background row by row and every
// keyed pixel compared on its own.
void PerPixelFrame(const Frame& f) {
  dx::Surface16& back = *f.Back;
  std::fill(back.Data(), back.Data() + size_t(back.Width()) * size_t(back.Height()), uint16_t(0));
  auto draw = [&back](const dx::Surface16& src, const dx::TRect& p, const dx::TRect& at, bool keyed,
                      uint16_t key) {
    const dx::TRect clip{std::max(at.Left, 0), std::max(at.Top, 0),
                         std::min(at.Right, back.Width()), std::min(at.Bottom, back.Height())};
    for (int y = clip.Top; y < clip.Bottom; ++y) {
      const uint16_t* s = src.Row(p.Top + y - at.Top) + p.Left - at.Left;
      uint16_t* d = back.Row(y);
      for (int x = clip.Left; x < clip.Right; ++x)
        if (!keyed || s[x] != key) d[x] = s[x];
    }
  };
  for (const Draw& d : f.Draws)
    draw(d.Image->DisplaySurface(), d.Image->PatternRect(d.Pattern), d.Bounds, d.Image->Transparent,
         d.Image->ColorKey());
  if (f.Text) {
    const Overlay& t = *f.Text;
    draw(t.Cell, t.Cell.ClientRect(), {t.X, t.Y, t.X + t.Cell.Width(), t.Y + t.Cell.Height()}, true,
         t.Unlit);
  }
}

struct Ways {
  Frame frame;
  std::unique_ptr<SdlComposer> sdl;
  std::unique_ptr<Floor> floor;
};

// Every way must give the program's frame exactly, or its time means nothing.
bool SameFrames(Ways& w) {
  Frame& f = w.frame;
  f.Ours();
  const dx::Surface16 ours = *f.Back;
  const std::pair<const char*, std::function<void()>> others[] = {
      {"handler",
       [&] {
         if (f.Handler)
           f.Handler();
         else
           f.Ours();
       }},
      {"sdl_best", [&] { w.sdl->ComposeBest(); }},
      {"sdl_shipped", [&] { w.sdl->ComposeShipped(); }},
      {"per_pixel", [&] { PerPixelFrame(f); }},
  };
  bool same = true;
  for (const auto& [name, compose] : others) {
    f.Back->Fill(0x1234);
    compose();
    if (auto at = FirstDifference(ours, *f.Back)) {
      std::fprintf(stderr, "%s: %s differs from ours at (%d, %d)\n", f.Name.c_str(), name,
                   at->first, at->second);
      same = false;
    }
  }
  return same;
}

void RegisterFrame(Ways& w) {
  const std::string base = "Frame/" + w.frame.Name + "/";
  auto add = [&](const std::string& way, std::function<void()> compose) {
    benchmark::RegisterBenchmark((base + way).c_str(),
                                 [compose, &w](benchmark::State& state) {
                                   for (auto _ : state) {
                                     compose();
                                     benchmark::DoNotOptimize(w.frame.Back->Data());
                                     benchmark::ClobberMemory();
                                   }
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", MinimumOf);
  };
  add("floor", [&w] { w.floor->Compose(); });
  add("ours", [&w] { w.frame.Ours(); });
  if (w.frame.Handler) add("handler", w.frame.Handler);
  add("sdl_best", [&w] { w.sdl->ComposeBest(); });
  add("sdl_shipped", [&w] { w.sdl->ComposeShipped(); });
  add("per_pixel", [&w] { PerPixelFrame(w.frame); });
  // The sprites alone, on the same fill and background: the part of the
  // frame where the ways of copying differ.
  add("base", [&w] { FillAndBackground(w.frame); });
  add("base_ours_sprites", [&w] {
    FillAndBackground(w.frame);
    for (size_t i = 1; i < w.frame.Draws.size(); ++i) {
      const Draw& d = w.frame.Draws[i];
      d.Image->StretchDraw(*w.frame.Back, d.Bounds, d.Pattern);
    }
  });
  add("base_sdl_sprites", [&w] {
    FillAndBackground(w.frame);
    w.sdl->BlitSprites();
  });
}

// The keyed copy of one pattern alone, into the middle of a back surface.
struct BlitAlone {
  const dx::TPictureCollectionItem* item;
  int pattern;
  dx::Surface16 back{800, 600};
  dx::KeyedRuns runs;
  SDL_Surface* sdlBack = nullptr;
  SDL_Surface* sdlRle = nullptr;
  SDL_Surface* sdlKey = nullptr;
  ~BlitAlone() {
    SDL_FreeSurface(sdlKey);
    SDL_FreeSurface(sdlRle);
    SDL_FreeSurface(sdlBack);
  }
};

void RegisterBlitAlone(BlitAlone& b, const std::string& group) {
  const dx::Surface16& src = b.item->DisplaySurface();
  const dx::TRect p = b.item->PatternRect(b.pattern);
  const uint16_t key = b.item->ColorKey();
  b.runs = dx::KeyedRuns(src, p, key);
  b.sdlBack = WrapPixels(b.back.Data(), b.back.Width(), b.back.Height(), b.back.Pitch());
  b.sdlRle = WrapPixels(src.Row(p.Top) + p.Left, p.Width(), p.Height(), src.Pitch());
  b.sdlKey = WrapPixels(src.Row(p.Top) + p.Left, p.Width(), p.Height(), src.Pitch());
  for (SDL_Surface* s : {b.sdlRle, b.sdlKey}) {
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(s, SDL_TRUE, key);
  }
  SDL_SetSurfaceRLE(b.sdlRle, 1);
  const int left = 220, top = 40;
  auto add = [&](const std::string& way, std::function<void()> blit) {
    benchmark::RegisterBenchmark((group + "/" + way).c_str(),
                                 [blit, &b](benchmark::State& state) {
                                   for (auto _ : state) {
                                     blit();
                                     benchmark::DoNotOptimize(b.back.Data());
                                     benchmark::ClobberMemory();
                                   }
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", MinimumOf);
  };
  add("ours", [&b, left, top] { dx::BlitKeyedRuns(b.back, left, top, b.runs); });
  add("ours_sse2",
      [&b, left, top] { dx::BlitKeyedRuns(b.back, left, top, b.runs, dx::BlitKernel::Baseline); });
  add("compare_avx2", [&b, p, key, left, top] {
    CompareBlitAvx2(b.back, left, top, b.item->DisplaySurface(), p, key);
  });
  add("compare_sse2", [&b, p, key, left, top] {
    CompareBlitSse2(b.back, left, top, b.item->DisplaySurface(), p, key);
  });
  add("per_pixel", [&b, p, key, left, top] {
    PerPixelBlit(b.back, left, top, b.item->DisplaySurface(), p, key);
  });
  add("sdl_rle", [&b, left, top] {
    SDL_Rect r{left, top, b.sdlRle->w, b.sdlRle->h};
    SDL_BlitSurface(b.sdlRle, nullptr, b.sdlBack, &r);
  });
  add("sdl_colorkey", [&b, left, top] {
    SDL_Rect r{left, top, b.sdlKey->w, b.sdlKey->h};
    SDL_BlitSurface(b.sdlKey, nullptr, b.sdlBack, &r);
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("Keyed copy kernel: %s\n", dx::BlitKernelName(dx::ChosenBlitKernel()));

  dx::SdlTextRenderer text;
  const char* names[] = {"title", "stage0", "stage4", "stage7"};
  std::vector<std::unique_ptr<Ways>> frames;
  std::unique_ptr<BlitAlone> blit = std::make_unique<BlitAlone>();
  WindowFrames windows(text);
  std::printf(
      "Frames: the main window's, on %s\n",
      windows.RealPictures() ? "the pictures of Data1" : "synthetic pictures of the scene's sizes");
  for (const char* n : names)
    frames.push_back(std::make_unique<Ways>(Ways{windows.Make(n), {}, {}}));
  blit->item = &windows.LargestPatternItem();
  blit->pattern = 0;

  bool same = true;
  for (auto& w : frames) {
    w->sdl = std::make_unique<SdlComposer>(w->frame);
    w->floor = std::make_unique<Floor>(w->frame);
    same = SameFrames(*w) && same;
    RegisterFrame(*w);
  }
  if (!same) return 1;
  const dx::TRect p = blit->item->PatternRect(0);
  RegisterBlitAlone(*blit, "Blit/" + std::to_string(p.Width()) + "x" + std::to_string(p.Height()));

  RatioReporter reporter({{"Frame", "floor"}, {"Blit", "sdl_rle"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
