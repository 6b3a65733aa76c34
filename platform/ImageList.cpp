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

int64_t TPictureCollectionItem::Cost() const {
  if (Picture.Empty()) return 0;
  return int64_t(Picture.Width) * Picture.Height * Copies();
}

void TPictureCollectionItem::LoadFromFile(const std::string& name, int64_t mostPixels) {
  TPicture loaded = LoadBitmapFile(name, mostPixels);
  surface_ = ConvertPicture(loaded);
  cut_ = false;
  Picture = {loaded.Width, loaded.Height, {}};
}

TPictureCollectionItem::Cut TPictureCollectionItem::Wanted() const {
  return {PatternWidth, PatternHeight, Transparent, ColorKey()};
}

void TPictureCollectionItem::MakeDisplayCopies() {
  // Pixels set by hand, or a size without them (black), become the copy.
  const bool copyFits =
      Picture.Empty() ? surface_.Width() == 0
                      : surface_.Width() == Picture.Width && surface_.Height() == Picture.Height;
  if (!Picture.Pixels.empty() || !copyFits) {
    surface_ = ConvertPicture(Picture);
    std::vector<TColor>().swap(Picture.Pixels);  // freed, not only emptied
    cut_ = false;
  }
  if (cut_ && cutFor_ == Wanted()) return;
  cut_ = true;
  cutFor_ = Wanted();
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
  // A record (a run or a row) is 8 bytes, a pixel 2: the records of a
  // pattern stay within the room of its pixels.
  const size_t mostRecords = size_t(pw) * size_t(ph) / 4;
  for (const TRect& p : patterns_) runs_.emplace_back(surface_, p, ColorKey(), mostRecords);
}

void TPictureCollectionItem::StretchDraw(Surface16& dest, const TRect& destRect,
                                         int patternIndex) const {
  if (patternIndex < 0 || patternIndex >= PatternCount()) return;
  const TRect& pattern = patterns_[size_t(patternIndex)];
  // The runs hold only while the item is keyed as it was when they were found,
  // and only where they were made.
  if (Transparent && !runs_.empty() && runs_[size_t(patternIndex)].Key() == ColorKey() &&
      runs_[size_t(patternIndex)].Width() == pattern.Width() &&
      int64_t(destRect.Right) - destRect.Left == pattern.Width() &&
      int64_t(destRect.Bottom) - destRect.Top == pattern.Height()) {
    BlitKeyedRuns(dest, destRect.Left, destRect.Top, runs_[size_t(patternIndex)]);
    return;
  }
  BlitPattern(dest, destRect, surface_, pattern, Transparent, ColorKey());
}

int64_t TDXImageList::Cost() const {
  int64_t cost = 0;
  for (const auto& item : Items) cost += item.Cost();
  return cost;
}

void TDXImageList::LoadFromFile(int i, const std::string& name) {
  TPictureCollectionItem& item = (*this)[i];
  const int64_t left = kPixelBudget - (Cost() - item.Cost());
  item.LoadFromFile(name, left / item.Copies());
}

void TDXImageList::MakeDisplayCopies() {
  for (auto& item : Items) item.MakeDisplayCopies();
}

}  // namespace dx
