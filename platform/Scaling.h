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

// How a row of the source is scaled across, each way giving the same pixels:
//   Portable    plain code across, one pixel at a time (rows blended down as
//               Gather blends them, as fast as the processor allows)
//   Gather      eight columns at a time with AVX2, each column's two source
//               pixels fetched by a gather
//   FixedPhase  eight columns at a time with AVX2 from one load of eight
//               source pixels, rearranged and weighted by a pattern fixed for
//               the first column's phase: the columns' taps repeat every
//               period, so a few patterns serve the whole row. Columns no
//               pattern fits (the edges, where taps are clamped) go by the
//               gather; where none fits at all (scaling down), all as Gather.
//               Rows scaled across are kept split into even and odd channels
//               for the blend down, and a rectangle of 4 MB or more is
//               written past the caches.
enum class ScaleKernel { Portable, Gather, FixedPhase };
const char* ScaleKernelName(ScaleKernel kernel);
// Whether this processor runs the kernel (Portable always).
bool ScaleKernelRuns(ScaleKernel kernel);
// The fastest kernel this processor runs.
ScaleKernel BestScaleKernel();

// Scales 32-bit pixels (any layout of four 8-bit channels) from a source of
// one size to a destination of another, by the two steps above.
class TScaler {
 public:
  TScaler() = default;
  // With the kernel asked for where the processor runs it and the sizes
  // allow it, else the best one below it that does.
  TScaler(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
          ScaleKernel kernel = BestScaleKernel());

  // The kernel the constructor settled on.
  ScaleKernel Kernel() const { return kernel_; }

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
  void PreparePhases(int sourceWidth);
  // Destination columns l to r of one source row, into out[0] on.
  void Across(const uint32_t* row, uint32_t* out, int l, int r) const;

  ScaleKernel kernel_ = ScaleKernel::Portable;
  std::vector<Tap> columns_, rows_;
  // The columns' taps again, each field an array of its own, for a pass that
  // takes eight columns at a time.
  std::vector<int32_t> columnA_, columnB_, columnWeight_;
  // FixedPhase: the columns' taps repeat every period_ columns, a whole
  // number of source columns further on. For each phase, eight entries each:
  // the columns' a and b as offsets from the first column's a, and their
  // weights times 128 in both 16-bit halves. fits_[x]: the eight columns
  // from x follow their phase's pattern, and the eight source pixels from
  // x's a lie within the row.
  int period_ = 0;
  std::vector<int32_t> phaseA_, phaseB_;
  std::vector<uint32_t> phaseWeight_;
  std::vector<uint8_t> fits_;
  // For each source column and row, the first and the one past the last
  // destination column or row that reads it.
  std::vector<std::pair<int, int>> columnReach_, rowReach_;
  // One source row scaled across, for each of the two rows a destination
  // row blends (FixedPhase: split into even and odd channels, twice as long).
  mutable std::vector<uint32_t> across_[2];
};

}  // namespace dx
