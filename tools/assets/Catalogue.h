// The nineteen pictures in the order of the image items, with their pattern
// sizes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assets/Draw.h"
#include "assets/Layout.h"
#include "sprites/SpriteTables.h"

namespace assets {

struct Picture {
  std::string name;  // file name under Data1
  Image img;
  int patW = 0, patH = 0;  // 0: one pattern, the whole picture
  sprites::ImageItem item = sprites::kBlank;
  int Patterns() const { return patW ? (img.w / patW) * (img.h / patH) : 1; }
  int W() const { return patW ? patW : img.w; }
  int H() const { return patH ? patH : img.h; }
  Rect Pattern(int i) const {
    if (!patW) return {0, 0, img.w, img.h};
    int cols = img.w / patW;
    return {(i % cols) * patW, (i / cols) * patH, (i % cols + 1) * patW, (i / cols + 1) * patH};
  }
};

// Side by side, in a picture keyed like the first.
Image Strip(const std::vector<Image>& cells);

// Patterns of a looping animation: the last one flows into the first.
// The three main animations have the same number, as their items give it.
constexpr int kMainPatterns = PatternsOf(sprites::kAnimStage4);
static_assert(PatternsOf(sprites::kAnimStage5) == kMainPatterns &&
              PatternsOf(sprites::kAnimStage6) == kMainPatterns);

// The file name of an item's picture under Data1, and its colour key.
std::string FileName(sprites::ImageItem item);
Rgb KeyOf(sprites::ImageItem item);

// The picture stored inside the program for the blank item: every pixel black.
Image BlankPicture();

// The pictures of the image items in their order, all but the stored blank.
std::vector<Picture> MakePictures();

const Picture& Find(const std::vector<Picture>& pics, sprites::ImageItem item);
const Picture& Find(const std::vector<Picture>& pics, std::string_view name);

}  // namespace assets
