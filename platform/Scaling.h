// The scene on a screen (or window) that is not its own size: where it shows,
// how pointer positions map back onto it, and how its pixels are scaled.
//
// The scene keeps its shape: it fills the largest 4:3 rectangle that fits
// the screen, centred, black around it. Its pixels are scaled in two steps,
// nearest neighbour to the largest whole factor that fits and then linearly
// to the final size, so that a whole factor stays sharp and no scene pixel
// comes out wider than another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Surface16.h"

namespace dx {

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Where a scene of sceneWidth by sceneHeight shows on a screen.
class TSceneView {
 public:
  TSceneView() = default;
  TSceneView(int sceneWidth, int sceneHeight, int screenWidth, int screenHeight);

  // The scene's rectangle on the screen, in screen pixels.
  const TRect& Shown() const { return shown_; }
  // Whether the scene shows one to one (the screen is its size).
  bool Unscaled() const { return shown_.Width() == sceneWidth_ && shown_.Height() == sceneHeight_; }
  // The scene pixel under a screen position; nothing outside the scene's
  // rectangle (the bars around it, beyond the screen).
  std::optional<TPoint> ToScene(int x, int y) const;

 private:
  int sceneWidth_ = 0, sceneHeight_ = 0;
  TRect shown_;
};

// Scales 32-bit pixels (any layout of four 8-bit channels) from a source of
// one size to a destination of another, by the two steps above.
class TScaler {
 public:
  TScaler() = default;
  TScaler(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

  int DestWidth() const { return int(columns_.size()); }
  int DestHeight() const { return int(rows_.size()); }

  // The destination pixels that source rectangle `source` reaches: what a
  // change there changes.
  TRect Reach(const TRect& source) const;
  // The source pixels that destination rectangle `dest` reads.
  TRect Reads(const TRect& dest) const;

  // Writes destination rectangle `dest` from the source. Pitches are in
  // pixels; `dst` points at the destination's pixel (0, 0).
  void Scale(const TRect& dest, const uint32_t* src, size_t srcPitch, uint32_t* dst,
             size_t dstPitch) const;

  // One destination column or row: it is source pixel `a` blended with
  // source pixel `b` by weight/256 (0: a alone).
  struct Tap {
    int a = 0, b = 0;
    uint32_t weight = 0;
  };
  const Tap& Column(int x) const { return columns_[size_t(x)]; }
  const Tap& Row(int y) const { return rows_[size_t(y)]; }

 private:
  static std::vector<Tap> Taps(int source, int dest);
  std::vector<Tap> columns_, rows_;
  // The columns' taps again, each field an array of its own, for a pass that
  // takes eight columns at a time.
  std::vector<int32_t> columnA_, columnB_, columnWeight_;
  // For each source column and row, the first and the one past the last
  // destination column or row that reads it.
  std::vector<std::pair<int, int>> columnReach_, rowReach_;
  // One source row scaled across, for each of the two rows a destination
  // row blends.
  mutable std::vector<uint32_t> across_[2];
};

}  // namespace dx
