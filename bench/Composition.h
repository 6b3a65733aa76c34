// One frame of the scene, composed four ways on the same surfaces: ours (the
// program's own frame), SDL2's software blitter at its best and as shipped,
// and the memory floor that no composition can go below.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"
#include "platform/Surface16.h"

namespace bench {

// One sprite as a frame draws it: its picture, pattern and bounds, as the
// sprite engine's look gives them.
using Draw = dx::TSpriteLook;

// The text written over everything, as lit pixels of its cell.
struct Overlay {
  int X = 0, Y = 0;
  dx::Surface16 Cell;  // lit pixels in Pixel, every other pixel Unlit
  uint16_t Pixel = 0;
  uint16_t Unlit = 0;
};

// A frame to compose: the back surface, and what the program draws on it.
struct Frame {
  std::string Name;
  dx::Surface16* Back = nullptr;
  // The program's own composition: the frame handler's fill, sprites and
  // text, on its own objects.
  std::function<void()> Ours;
  // The whole frame handler (moving the sprites too), where there is one.
  std::function<void()> Handler;
  // The same frame as a list of copies, bottom to top, for the others.
  std::vector<Draw> Draws;
  std::optional<Overlay> Text;
};

// SDL2's software blitter on our surfaces: every pattern its own surface
// (so that no blit needs a clipped run-length walk), keyed patterns
// run-length accelerated.
class SdlComposer {
 public:
  explicit SdlComposer(const Frame& frame);
  ~SdlComposer();
  SdlComposer(const SdlComposer&) = delete;
  SdlComposer& operator=(const SdlComposer&) = delete;

  // memset for the fill and memcpy for an opaque background covering the
  // surface; SDL_BlitSurface for the rest.
  void ComposeBest();
  // SDL_FillRect and SDL_BlitSurface for everything.
  void ComposeShipped();
  // The sprites above an opaque background, as ComposeBest blits them,
  // without the text.
  void BlitSprites() { Blits(opaqueBackground_ ? 1 : 0, false); }

 private:
  void Blits(size_t from, bool text = true);
  SDL_Surface* PatternSurface(const Draw& d);
  const Frame& frame_;
  SDL_Surface* back_ = nullptr;
  SDL_Surface* text_ = nullptr;
  std::map<std::pair<const dx::TPictureCollectionItem*, int>, SDL_Surface*> patterns_;
  std::vector<std::pair<SDL_Surface*, SDL_Rect>> blits_;
  bool opaqueBackground_ = false;
};

// The floor: a memset and a memcpy of the whole frame, then one copy a row of
// each keyed sprite's opaque pixels (as if they lay end to end), the same for
// the text.
class Floor {
 public:
  explicit Floor(const Frame& frame);
  void Compose();

 private:
  struct RowCopy {
    uint16_t* Dest;
    const uint16_t* Src;
    size_t Bytes;
  };
  dx::Surface16* back_;
  const uint16_t* background_ = nullptr;
  std::vector<RowCopy> rows_;
};

// memset and memcpy of an opaque background covering the surface, as the
// floor and SDL's best do them; false when the frame has no such background.
bool FillAndBackground(const Frame& frame);

// The first pixel where two surfaces differ, or nothing when they are equal.
std::optional<std::pair<int, int>> FirstDifference(const dx::Surface16& a, const dx::Surface16& b);

// Wraps our 16-bit pixels as an SDL surface (no copy).
SDL_Surface* WrapPixels(const uint16_t* pixels, int width, int height, int pitchPixels);

}  // namespace bench
