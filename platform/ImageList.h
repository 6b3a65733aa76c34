// Image list: pictures with their pattern size and colour key, and the 16-bit
// display copies cut into patterns.
//
// Each picture is kept once, in the form the copies to the back surface read:
// a picture loaded from a file is converted to its 16-bit display copy at
// once, and its 32-bit pixels are dropped; a picture set by hand keeps them
// until MakeDisplayCopies() converts it. Transparency needs nothing more: a
// source pixel is left out when its 16-bit value equals the key's.
// MakeDisplayCopies(), which the drawing surface calls when it has been
// initialised and again whenever a lost surface has been restored, converts
// what was set since and cuts the patterns of the items that changed; the
// display copies live in memory, so a restore finds nothing to redo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Blit.h"
#include "Surface16.h"

namespace dx {

class TPictureCollectionItem {
 public:
  // Its size always; its 32-bit pixels only from when they are set until the
  // next MakeDisplayCopies(), and never after LoadFromFile.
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

  // How many times the item keeps each pixel of its picture, at most: the
  // display copy, and for a transparent item the opaque runs' pixels and
  // their records, which are made only where they take no more room than
  // the pattern's pixels (else the pattern is copied the general way).
  int Copies() const { return Transparent ? 3 : 1; }
  // The picture's pixels times Copies(): what the budget counts.
  int64_t Cost() const;

  // Reads and converts the picture; one of more than mostPixels pixels is
  // not valid. The item is unchanged when this throws.
  void LoadFromFile(const std::string& name, int64_t mostPixels = kMostPicturePixels);

  // Converts pixels set since the last call and, where the picture, the
  // pattern size or the key changed since, cuts the patterns: left to right,
  // then top to bottom, partial cells at the right or bottom edge dropped. A
  // transparent item also finds each pattern's opaque runs here, once, for
  // its copies one to one.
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
  // What the patterns were cut for.
  struct Cut {
    int PatternWidth = 0, PatternHeight = 0;
    bool Transparent = false;
    uint16_t Key = 0;
    bool operator==(const Cut&) const = default;
  };
  Cut Wanted() const;

  Surface16 surface_;
  // Whether the patterns were cut from surface_ as it is, and for what.
  bool cut_ = false;
  Cut cutFor_;
  std::vector<TRect> patterns_;
  // One per pattern, for the key the item had at the last cut; empty for an
  // item that was not transparent then.
  std::vector<KeyedRuns> runs_;
};

class TDXImageList {
 public:
  // What the items' pictures may cost together (Cost(): pixels times the
  // copies kept of them), 2^27 = 134 M: at most 256 MiB of 16-bit pixels.
  // The scene's own nineteen pictures (6.0 M pixels) cost 16.0 M; all of
  // them replaced by pictures of 1920 by 1080 cost 110 M and still fit.
  static constexpr int64_t kPixelBudget = int64_t(1) << 27;

  explicit TDXImageList(int count = 0) : Items(size_t(count)) {}
  std::vector<TPictureCollectionItem> Items;
  TPictureCollectionItem& operator[](int i) { return Items.at(size_t(i)); }
  const TPictureCollectionItem& operator[](int i) const { return Items.at(size_t(i)); }
  // All items' Cost().
  int64_t Cost() const;
  // Loads item i's picture from the file within what the budget leaves beside
  // the other items' pictures: a picture that would take the list past it is
  // not valid, as one too large by itself is.
  void LoadFromFile(int i, const std::string& name);
  void MakeDisplayCopies();
};

}  // namespace dx
