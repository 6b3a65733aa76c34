// The marks of the hot spots: framed buttons with an icon and a label.
#pragma once

#include <string_view>

#include "assets/Draw.h"

namespace assets {

struct Style {
  Col border, top, bottom, ink;
};
extern const Style kGo, kBack, kSound, kSkip;

enum class Icon { None, Right, Left, Up, Speaker };

// Draws an icon into the box (x, y, w, h).
void DrawIcon(Image& im, Icon icon, double x, double y, double w, double h, Col ink);

// A framed button that fills the pixels r, with an icon and a label side by
// side, or the icon above the label when stacked.
void Button(Image& im, Rect r, const Style& st, Icon icon, double iconW, double iconH,
            std::string_view label, int scale, bool stacked);

}  // namespace assets
