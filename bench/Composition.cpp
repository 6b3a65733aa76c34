/*
 * Prepares a frame's draw list in constructors, so that the composing calls do little but write
 * pixels to the frame's back surface. SdlComposer turns each draw into an SDL surface and a
 * rectangle, while Floor turns each row into one memcpy. Both can copy an opaque first draw that
 * covers the surface in one block. They keep pointers into the frame's pictures and back surface,
 * which must outlive them and keep their storage.
 */
#include "Composition.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bench {

SDL_Surface* WrapPixels(const uint16_t* pixels, int width, int height, int pitchPixels) {
  // SDL never writes a source surface; the cast only fits its signature.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pixels), width, height,
                                                      16, pitchPixels * 2, SDL_PIXELFORMAT_RGB565);
  if (s == nullptr) throw std::runtime_error(SDL_GetError());
  return s;
}

namespace {

// The last test matters for sheets of several patterns. With an 800x600 surface, a picture 1600
// pixels wide whose pattern is 800x600 at (0, 0) passes all the other tests, but one straight
// memcpy would run into the neighbouring pattern after 800 pixels.
bool CoversSurface(const Draw& d, const dx::Surface16& back) {
  const dx::TRect& p = d.Image->PatternRect(d.Pattern);
  return !d.Image->Transparent && d.Bounds == back.ClientRect() && p.Width() == back.Width() &&
         p.Height() == back.Height() && p.Left == 0 && p.Top == 0 &&
         d.Image->DisplaySurface().Width() == back.Width();
}

}  // namespace

SdlComposer::SdlComposer(const Frame& frame) : frame_(frame) {
  dx::Surface16& back = *frame.Back;
  back_ = WrapPixels(back.Data(), back.Width(), back.Height(), back.Pitch());
  opaqueBackground_ = !frame.Draws.empty() && CoversSurface(frame.Draws.front(), back);
  for (const Draw& d : frame.Draws) {
    SDL_Rect r{d.Bounds.Left, d.Bounds.Top, d.Bounds.Width(), d.Bounds.Height()};
    blits_.emplace_back(PatternSurface(d), r);
  }
  if (frame.Text) {
    const Overlay& t = *frame.Text;
    text_ = WrapPixels(t.Cell.Data(), t.Cell.Width(), t.Cell.Height(), t.Cell.Pitch());
    SDL_SetColorKey(text_, SDL_TRUE, t.Unlit);
    SDL_SetSurfaceRLE(text_, 1);
  }
}

// The wrapped pixels stay with their owners; SDL frees only its own surface records. blits_
// borrows its pointers from patterns_, and text_ may be null, which SDL_FreeSurface ignores.
SdlComposer::~SdlComposer() {
  for (auto& [key, s] : patterns_) SDL_FreeSurface(s);
  SDL_FreeSurface(text_);
  SDL_FreeSurface(back_);
}

SDL_Surface* SdlComposer::PatternSurface(const Draw& d) {
  // A new key gets a null entry, and s refers into the map, so assigning it below also fills the
  // cache. Draws with the same picture and pattern share one surface.
  auto& s = patterns_[{d.Image, d.Pattern}];
  if (s != nullptr) return s;
  const dx::Surface16& pic = d.Image->DisplaySurface();
  const dx::TRect& p = d.Image->PatternRect(d.Pattern);
  s = WrapPixels(pic.Row(p.Top) + p.Left, p.Width(), p.Height(), pic.Pitch());
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  if (d.Image->Transparent) {
    SDL_SetColorKey(s, SDL_TRUE, d.Image->ColorKey());
    SDL_SetSurfaceRLE(s, 1);
  }
  return s;
}

void SdlComposer::Blits(size_t from, bool text) {
  for (size_t i = from; i < blits_.size(); ++i) {
    auto& [surface, rect] = blits_[i];
    // SDL writes the clipped rectangle back, so it gets a copy. A stored {-10, 0, 32, 32} would
    // become {0, 0, 22, 32} and be drawn scaled and misplaced the next time.
    SDL_Rect r = rect;
    if (surface->w == r.w && surface->h == r.h)
      SDL_BlitSurface(surface, nullptr, back_, &r);
    else
      SDL_BlitScaled(surface, nullptr, back_, &r);
  }
  if (text && text_ != nullptr) {
    SDL_Rect r{frame_.Text->X, frame_.Text->Y, text_->w, text_->h};
    SDL_BlitSurface(text_, nullptr, back_, &r);
  }
}

void SdlComposer::ComposeBest() {
  dx::Surface16& back = *frame_.Back;
  const size_t bytes = size_t(back.Width()) * size_t(back.Height()) * 2;
  std::memset(back.Data(), 0, bytes);
  if (opaqueBackground_) {
    std::memcpy(back.Data(), frame_.Draws.front().Image->DisplaySurface().Data(), bytes);
    // blits_ keeps the order of frame_.Draws, so starting at 1 leaves out just the background
    // copied above.
    Blits(1);
  } else {
    Blits(0);
  }
}

void SdlComposer::ComposeShipped() {
  SDL_FillRect(back_, nullptr, 0);
  Blits(0);
}

Floor::Floor(const Frame& frame) : back_(frame.Back) {
  dx::Surface16& back = *frame.Back;
  size_t first = 0;
  if (!frame.Draws.empty() && CoversSurface(frame.Draws.front(), back)) {
    background_ = frame.Draws.front().Image->DisplaySurface().Data();
    first = 1;
  }
  // Opaque pixels of each row that lands on the surface.
  auto addRows = [&](const dx::Surface16& src, const dx::TRect& pattern, int left, int top,
                     bool keyed, uint16_t key) {
    for (int y = 0; y < pattern.Height(); ++y) {
      const int dy = top + y;
      if (dy < 0 || dy >= back.Height()) continue;
      const uint16_t* row = src.Row(pattern.Top + y) + pattern.Left;
      size_t n = 0;
      int firstX = -1;
      for (int x = 0; x < pattern.Width(); ++x) {
        const int dx = left + x;
        if (dx < 0 || dx >= back.Width() || (keyed && row[x] == key)) continue;
        if (firstX < 0) firstX = x;
        ++n;
      }
      if (n == 0) continue;
      // n counts the visible opaque pixels from firstX on, so the copy cannot run past the row. At
      // left 10, a row K A B K C (K being the key) gives firstX 1 and n 3: six bytes go to column
      // 11, carrying A B K. The amount is that of the opaque pixels, but the picture may differ.
      rows_.push_back({back.Row(dy) + (left + firstX), row + firstX, n * 2});
    }
  };
  for (size_t i = first; i < frame.Draws.size(); ++i) {
    const Draw& d = frame.Draws[i];
    addRows(d.Image->DisplaySurface(), d.Image->PatternRect(d.Pattern), d.Bounds.Left, d.Bounds.Top,
            d.Image->Transparent, d.Image->ColorKey());
  }
  if (frame.Text)
    addRows(frame.Text->Cell, frame.Text->Cell.ClientRect(), frame.Text->X, frame.Text->Y, true,
            frame.Text->Unlit);
}

void Floor::Compose() {
  const size_t bytes = size_t(back_->Width()) * size_t(back_->Height()) * 2;
  std::memset(back_->Data(), 0, bytes);
  if (background_ != nullptr) std::memcpy(back_->Data(), background_, bytes);
  for (const RowCopy& r : rows_) std::memcpy(r.Dest, r.Src, r.Bytes);
}

bool FillAndBackground(const Frame& frame) {
  dx::Surface16& back = *frame.Back;
  if (frame.Draws.empty() || !CoversSurface(frame.Draws.front(), back)) return false;
  const size_t bytes = size_t(back.Width()) * size_t(back.Height()) * 2;
  std::memset(back.Data(), 0, bytes);
  std::memcpy(back.Data(), frame.Draws.front().Image->DisplaySurface().Data(), bytes);
  return true;
}

std::optional<std::pair<int, int>> FirstDifference(const dx::Surface16& a, const dx::Surface16& b) {
  // Unequal sizes give (0, 0), the same answer as a difference in the first pixel.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return std::pair{0, 0};
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.At(x, y) != b.At(x, y)) return std::pair{x, y};
  return std::nullopt;
}

}  // namespace bench
