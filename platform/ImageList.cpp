#include "ImageList.h"

#include "Bitmap.h"
#include "Blit.h"

namespace dx {

int TPictureCollectionItem::Width() const {
  return PatternWidth > 0 ? PatternWidth : Picture.Width;
}
int TPictureCollectionItem::Height() const {
  return PatternHeight > 0 ? PatternHeight : Picture.Height;
}

void TPictureCollectionItem::LoadFromFile(const std::string& name) {
  Picture = LoadBitmapFile(name);
}

void TPictureCollectionItem::MakeDisplayCopies() {
  surface_ = ConvertPicture(Picture);
  patterns_.clear();
  runs_.clear();
  if (Picture.Empty()) return;
  const int pw = Width(), ph = Height();
  if (pw <= 0 || ph <= 0) return;
  const int cols = Picture.Width / pw, rows = Picture.Height / ph;
  patterns_.reserve(size_t(cols) * size_t(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) patterns_.push_back({c * pw, r * ph, c * pw + pw, r * ph + ph});
  if (!Transparent) return;
  runs_.reserve(patterns_.size());
  for (const TRect& p : patterns_) runs_.emplace_back(surface_, p, ColorKey());
}

void TPictureCollectionItem::StretchDraw(Surface16& dest, const TRect& destRect,
                                         int patternIndex) const {
  if (patternIndex < 0 || patternIndex >= PatternCount()) return;
  const TRect& pattern = patterns_[size_t(patternIndex)];
  // The runs hold only while the item is keyed as it was when they were found.
  if (Transparent && !runs_.empty() && runs_[size_t(patternIndex)].Key() == ColorKey() &&
      int64_t(destRect.Right) - destRect.Left == pattern.Width() &&
      int64_t(destRect.Bottom) - destRect.Top == pattern.Height()) {
    BlitKeyedRuns(dest, destRect.Left, destRect.Top, runs_[size_t(patternIndex)]);
    return;
  }
  BlitPattern(dest, destRect, surface_, pattern, Transparent, ColorKey());
}

void TDXImageList::MakeDisplayCopies() {
  for (auto& item : Items) item.MakeDisplayCopies();
}

}  // namespace dx
