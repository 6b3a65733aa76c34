// The hot-spot map: the clickable rectangles of each screen and stage.
#pragma once

#include <cstdint>

#include "scene/SceneState.h"

namespace scene {

// The code of the first row of the table that counts for the state's screen
// and stage and whose open rectangle contains (x, y); kNoHotSpot elsewhere.
int32_t FindHotSpot(const SceneState& s, double x, double y);

}  // namespace scene
