// The hot-spot map: the clickable rectangles of each screen and stage.
#pragma once

#include <cstdint>

#include "scene/SceneState.h"

namespace scene {

// Hot-spot codes, as the click handler reads them.
enum : int32_t {
  kNoHotSpot = 0,
  kHotClose = 1,       // close on the title screen, else back to the title
  kHotNextScreen = 2,  // on to the next screen
  kHotNextStage = 3,   // on to the next stage
  kHotToStage2 = 4,
  kHotToStage4 = 5,
  kHotToStage5 = 6,
  kHotToStage6 = 7,
  kHotToStage3 = 8,
  kHotToStage9 = 9,
};

// The code of the first row of the table that counts for the state's screen
// and stage and whose open rectangle contains (x, y); kNoHotSpot elsewhere.
int32_t FindHotSpot(const SceneState& s, double x, double y);

}  // namespace scene
