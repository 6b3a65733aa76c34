/*
 * Paints framed buttons, and the arrow and speaker shapes on them, straight into an Image, and
 * defines the four colour sets for them. Button works from back to front: border, gradient face,
 * shine on taller buttons, then the icon and label, which it measures and centres as one block. It
 * leaves the icon to DrawIcon, which scales to whatever box it is given and can also be called
 * alone.
 */
#include "assets/Marks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/Font.h"
#include "assets/Maths.h"

namespace assets {

const Style kGo{C(234, 198, 112), C(46, 158, 144), C(22, 96, 96), C(252, 246, 226)};
const Style kBack{C(106, 62, 24), C(248, 190, 88), C(206, 128, 44), C(76, 40, 14)};
const Style kSound{C(28, 42, 100), C(88, 130, 218), C(44, 72, 156), C(252, 250, 236)};
const Style kSkip{C(78, 28, 80), C(160, 84, 154), C(104, 46, 106), C(255, 242, 250)};

void DrawIcon(Image& im, Icon icon, double x, double y, double w, double h, Col ink) {
  switch (icon) {
    case Icon::None:
      break;
    case Icon::Right:
      // The shaft runs to 0.56 of the width and the head starts at 0.42, so they overlap and leave
      // no gap at the joint.
      Box(im, x, y + h * 0.33, x + w * 0.56, y + h * 0.67, 0, Flat(ink));
      Poly(im, {{x + w * 0.42, y}, {x + w, y + h / 2}, {x + w * 0.42, y + h}}, Flat(ink));
      break;
    case Icon::Left:
      Box(im, x + w * 0.44, y + h * 0.33, x + w, y + h * 0.67, 0, Flat(ink));
      Poly(im, {{x + w * 0.58, y}, {x, y + h / 2}, {x + w * 0.58, y + h}}, Flat(ink));
      break;
    case Icon::Up:
      Box(im, x + w * 0.33, y + h * 0.44, x + w * 0.67, y + h, 0, Flat(ink));
      Poly(im, {{x, y + h * 0.58}, {x + w / 2, y}, {x + w, y + h * 0.58}}, Flat(ink));
      break;
    case Icon::Speaker:
      Box(im, x, y + h * 0.32, x + w * 0.36, y + h * 0.68, 0, Flat(ink));
      Poly(im,
           {{x + w * 0.3, y + h * 0.32},
            {x + w * 0.8, y},
            {x + w * 0.8, y + h},
            {x + w * 0.3, y + h * 0.68}},
           Flat(ink));
      Box(im, x + w * 0.88, y + h * 0.3, x + w, y + h * 0.7, 0, Flat(ink));
      break;
  }
}

void Button(Image& im, Rect r, const Style& st, Icon icon, double iconW, double iconH,
            std::string_view label, int scale, bool stacked) {
  double x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  // A quarter of the shorter side, capped at 6: a button 20 pixels high gets a radius of 5.
  double radius = std::min(6.0, std::min(r.W(), r.H()) / 4.0);
  // Small buttons get a thin border and no shine, to leave room for the label.
  bool small = r.H() < 24;
  double b = small ? 1 : 2;
  Box(im, x0, y0, x1, y1, radius, Flat(st.border));
  // The radius shrinks with the inset, so the border stays even round the corners.
  Box(im, x0 + b, y0 + b, x1 - b, y1 - b, std::max(1.0, radius - b),
      VGrad(y0 + b, st.top, y1 - b, st.bottom));
  if (!small)
    Box(im, x0 + 3, y0 + 3, x1 - 3, y0 + 4, 0, Flat(Lerp(st.top, C(255, 255, 255), 0.35)), 0.8);
  double tw = TextWidth(label, scale), th = label.empty() ? 0 : 7.0 * scale;
  double iw = icon == Icon::None ? 0 : iconW, ih = icon == Icon::None ? 0 : iconH;
  // The gap counts only when both parts are present; otherwise it would push a lone icon or label
  // off centre.
  double gap = (icon != Icon::None && !label.empty()) ? (stacked ? 4 : 3) : 0;
  double cw = stacked ? std::max(iw, tw) : iw + gap + tw;
  double ch = stacked ? ih + gap + th : std::max(ih, th);
  // Rounded down to whole pixels: content 61 wide in a button of 100 starts 19 in, not 19.5.
  double cx = std::floor(x0 + (r.W() - cw) / 2), cy = std::floor(y0 + (r.H() - ch) / 2);
  // Content must leave at least 4 pixels spare in both directions, or the program ends here.
  if (cw > r.W() - 4 || ch > r.H() - 4)
    Fail("a button's content does not fit its hot spot: " + std::string(label));
  if (stacked) {
    DrawIcon(im, icon, std::floor(x0 + (r.W() - iw) / 2), cy, iw, ih, st.ink);
    Text(im, static_cast<int>(std::floor(x0 + (r.W() - tw) / 2)), static_cast<int>(cy + ih + gap),
         label, scale, st.ink);
  } else {
    DrawIcon(im, icon, cx, cy + (ch - ih) / 2, iw, ih, st.ink);
    Text(im, static_cast<int>(cx + iw + gap), static_cast<int>(cy + (ch - th) / 2), label, scale,
         st.ink);
  }
}

}  // namespace assets
