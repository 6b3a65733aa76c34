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

void TPictureCollectionItem::Restore() {
  surface_ = ConvertPicture(Picture);
  patterns_.clear();
  if (Picture.Empty()) return;
  const int pw = Width(), ph = Height();
  if (pw <= 0 || ph <= 0) return;
  const int cols = Picture.Width / pw, rows = Picture.Height / ph;
  patterns_.reserve(size_t(cols) * size_t(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) patterns_.push_back({c * pw, r * ph, c * pw + pw, r * ph + ph});
}

void TPictureCollectionItem::StretchDraw(Surface16& dest, const TRect& destRect,
                                          int patternIndex) const {
  if (patternIndex < 0 || patternIndex >= PatternCount()) return;
  BlitPattern(dest, destRect, surface_, patterns_[size_t(patternIndex)], Transparent, ColorKey());
}

void TDXImageList::Restore() {
  for (auto& item : Items) item.Restore();
}

}  // namespace dx
