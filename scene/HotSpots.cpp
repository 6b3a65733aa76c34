/*
 * Looks up a point in the kHotSpots table, where earlier rows win overlaps.
 */
#include "scene/HotSpots.h"

namespace scene {

int32_t FindHotSpot(const SceneState& s, double x, double y) {
  for (const HotSpotRow& row : kHotSpots)
    if (row.Counts.Holds(s.ScreenNo, s.Stage) && row.Contains(x, y)) return row.Code;
  return kNoHotSpot;
}

}  // namespace scene
