// Image list: pictures with their pattern size and colour key, and the 16-bit
// display copies cut into patterns. Display copies are made by MakeDisplayCopies(), which
// the drawing surface calls when it has been initialised and again whenever a
// lost surface has been restored.
#pragma once

#include <string>
#include <vector>

#include "Blit.h"
#include "Surface16.h"

namespace dx {

class TPictureCollectionItem {
 public:
  TPicture Picture;
  // 0 means the whole picture is one single pattern.
  int PatternWidth = 0;
  int PatternHeight = 0;
  bool Transparent = true;
  TColor TransparentColor = clBlack;

  // The pattern size where set, else the picture's size; read from the picture
  // each time, so they are right as soon as a picture is loaded.
  int Width() const;
  int Height() const;
  // Patterns cut by the last MakeDisplayCopies(); 0 before the display copies exist.
  int PatternCount() const { return int(patterns_.size()); }

  void LoadFromFile(const std::string& name);

  // Makes the display copy and cuts the patterns: left to right, then top to
  // bottom, partial cells at the right or bottom edge dropped. A transparent
  // item also finds each pattern's opaque runs here, once, for its copies one
  // to one.
  void MakeDisplayCopies();

  const Surface16& DisplaySurface() const { return surface_; }
  const TRect& PatternRect(int index) const { return patterns_[size_t(index)]; }
  // The transparent colour converted to the display format.
  uint16_t ColorKey() const { return ToRGB565(TransparentColor); }

  // Copies one pattern into dest, scaled to destRect and clipped at dest's
  // edges; pixels equal to the converted colour key are left out when the item
  // is transparent. An index outside the patterns draws nothing.
  void StretchDraw(Surface16& dest, const TRect& destRect, int patternIndex) const;

 private:
  Surface16 surface_;
  std::vector<TRect> patterns_;
  // One per pattern, for the key the item had at the last MakeDisplayCopies(); empty
  // for an item that was not transparent then.
  std::vector<KeyedRuns> runs_;
};

class TDXImageList {
 public:
  explicit TDXImageList(int count = 0) : Items(size_t(count)) {}
  std::vector<TPictureCollectionItem> Items;
  TPictureCollectionItem& operator[](int i) { return Items.at(size_t(i)); }
  const TPictureCollectionItem& operator[](int i) const { return Items.at(size_t(i)); }
  void MakeDisplayCopies();
};

}  // namespace dx
