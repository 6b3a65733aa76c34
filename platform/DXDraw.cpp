/*
 * Keeps the display in step with a back surface by redrawing only what differs between two frame
 * looks. FlipLook asks Changes for the rectangles, composes once inside each and ends in
 * FlipChanges, which presents them and makes the new look the shown one. Changes must come first,
 * since FlipChanges uses its rectangles and text extents. After a restore or a plain Flip the
 * shown look counts as unknown, and the next look is drawn whole.
 */
#include "DXDraw.h"

#include <algorithm>
#include <cstdint>

namespace dx {

namespace {

int64_t Area(const TRect& r) { return int64_t(r.Width()) * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// Closed overlap: rectangles that touch merge too.
bool Touch(const TRect& a, const TRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

}  // namespace

void MergeRects(std::vector<TRect>& rects, const TRect& bounds, size_t most) {
  size_t kept = 0;
  for (const TRect& r : rects) {
    const TRect c{std::max(r.Left, bounds.Left), std::max(r.Top, bounds.Top),
                  std::min(r.Right, bounds.Right), std::min(r.Bottom, bounds.Bottom)};
    if (c.Left < c.Right && c.Top < c.Bottom) rects[kept++] = c;
  }
  rects.resize(kept);
  // One union ends both inner loops and starts the search again, because the grown rectangle may
  // now reach ones already passed over.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j)
        if (Touch(rects[i], rects[j])) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          merged = true;
        }
  }
  // A limit of 0 counts as 1, so there is a pair to merge on each pass.
  while (rects.size() > std::max<size_t>(most, 1)) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const int64_t added = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (added < best) best = added, bi = i, bj = j;
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + std::ptrdiff_t(bj));
  }
  // Beyond three quarters of the surface, one copy of the whole is cheaper
  // than rectangles of it.
  int64_t covered = 0;
  for (const TRect& r : rects) covered += Area(r);
  // For 800 by 600 the whole is taken above 360000 pixels; unions from the limit loop may overlap
  // others, and the overlap then counts twice.
  if (covered * 4 > Area(bounds) * 3) rects.assign(1, bounds);
}

void TDirectDrawCanvas::TextOut(int x, int y, const std::string& text) {
  // A solid brush would draw the text cell's background; the scene only ever
  // draws with a clear brush.
  draw_->text_.TextOut(draw_->back_, x, y, text, Font.Color, Font.Size);
}

void TDirectDrawCanvas::Prepare(const std::string& text) {
  draw_->text_.Prepare(text, Font.Color, Font.Size);
}

void TDirectDrawCanvas::Release() {
  Brush.Style = TBrushStyle::bsSolid;
  Font.Color = clBlack;
  Font.Size = 8;
}

TDXDraw::TDXDraw(IDisplayDevice& device, ITextRenderer& text) : device_(device), text_(text) {
  // Room for a scene's sprites and texts, so that the looks and the lists of
  // changes of the frames do not grow (allocate) in the frames themselves.
  for (TFrameLook* look : {&next_, &shown_}) {
    look->Sprites.reserve(kLookRoom);
    look->Texts.reserve(kLookRoom);
  }
  shownTexts_.reserve(kLookRoom);
  nextTexts_.reserve(kLookRoom);
  changed_.reserve(4 * kLookRoom);
}

TDXDraw::~TDXDraw() { Finalize(); }

void TDXDraw::Initialize() {
  if (tried_) return;
  // Set before Open, so that after a throw there later calls return at once, with initialized_
  // still false.
  tried_ = true;
  device_.Open(Width, Height, BitCount, Cursor == TCursor::crNone);
  back_ = Surface16(Width, Height);
  initialized_ = true;
  RestoreAll();
}

void TDXDraw::RestoreAll() {
  shownKnown_ = false;
  back_.Fill(0);
  for (TDXImageList* list : imageLists_) list->MakeDisplayCopies();
}

bool TDXDraw::CanDraw() {
  if (!initialized_) return false;
  if (device_.Lost()) {
    if (!device_.Restore()) return false;
    RestoreAll();
  }
  return true;
}

TDirectDrawCanvas& TDXDraw::Canvas() { return canvas_; }

const std::vector<TRect>& TDXDraw::Changes() {
  const TRect whole = back_.ClientRect();
  // Measured even when the whole frame is redrawn, as FlipChanges hands these extents on as the
  // shown ones for the next comparison.
  nextTexts_.clear();
  for (const TTextLook& t : next_.Texts)
    nextTexts_.push_back(text_.TextExtent(t.X, t.Y, t.Text, t.Color, t.Size));
  changed_.clear();
  if (!shownKnown_ || device_.PresentsEveryFrame() ||
      shown_.Sprites.size() != next_.Sprites.size()) {
    changed_.push_back(whole);
    return changed_;
  }
  for (size_t i = 0; i < next_.Sprites.size(); ++i) {
    const TSpriteLook& was = shown_.Sprites[i];
    const TSpriteLook& now = next_.Sprites[i];
    if (was == now) continue;
    // The old place is redrawn to uncover what lay beneath, the new one to show the sprite; a null
    // image adds no rectangle.
    if (was.Image != nullptr) changed_.push_back(was.Bounds);
    if (now.Image != nullptr) changed_.push_back(now.Bounds);
  }
  // One differing text redraws the cells of all texts, old and new.
  if (shown_.Texts != next_.Texts) {
    changed_.insert(changed_.end(), shownTexts_.begin(), shownTexts_.end());
    changed_.insert(changed_.end(), nextTexts_.begin(), nextTexts_.end());
  }
  MergeRects(changed_, whole);
  return changed_;
}

void TDXDraw::FlipChanges() {
  if (!initialized_) return;
  device_.Present(back_, changed_);
  ++presents_;
  // Swapped, not copied: the storage goes round from frame to frame.
  std::swap(shown_, next_);
  std::swap(shownTexts_, nextTexts_);
  shownKnown_ = true;
}

void TDXDraw::Flip() {
  if (!initialized_) return;
  changed_.assign(1, back_.ClientRect());
  device_.Present(back_, changed_);
  ++presents_;
  // The look in next_ was not swapped in, so shown_ may not describe this frame.
  shownKnown_ = false;
}

void TDXDraw::Finalize() {
  if (!initialized_) return;
  // Cleared first, so the destructor's call after an explicit one does not close the device again.
  initialized_ = false;
  device_.Close();
}

}  // namespace dx
