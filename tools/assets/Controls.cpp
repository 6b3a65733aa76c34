// What every screen shows: the close button and the two cursors.
#include <cmath>
#include <vector>

#include "assets/Catalogue.h"
#include "assets/Draw.h"
#include "assets/Layout.h"
#include "assets/Pictures.h"

namespace assets {

void DrawPlate(Image& background, int left) {
  // It runs off the right edge of the screen, so it has no right end there.
  const double x1 = kScreen.x1 + 8, b = kPlateBorder;
  Box(background, left, kPlateTop, x1, kPlateBottom, 4, Flat(C(96, 68, 42)));
  Box(background, left + b, kPlateTop + b, x1, kPlateBottom - b, 3,
      VGrad(kPlateTop + b, C(242, 234, 212), kPlateBottom - b, C(220, 208, 182)));
}

Image MakeClose(const Image& fon3) {
  Image im = Keyed(kCloseArea.W(), kCloseArea.H(), KeyOf(sprites::kClose));
  // The left columns are the plate as the room shows it, from its top edge
  // down; the title's piece of the plate is drawn alike.
  for (int y = kPlateTop; y < im.h; ++y)
    for (int x = 0; x < kClosePlateColumns; ++x)
      im.At(x, y) = fon3.At(kCloseArea.x0 + x, kCloseArea.y0 + y);
  const double x0 = kClosePlateColumns, x1 = im.w, mid = (x0 + x1) / 2;
  Box(im, x0, 0, x1, 30, 6, Flat(C(96, 20, 28)));
  Box(im, x0 + 2, 2, x1 - 2, 28, 4, VGrad(2, C(222, 70, 64), 28, C(150, 30, 40)));
  Box(im, x0 + 4, 3, x1 - 4, 5, 1, Flat(C(246, 140, 130)), 0.7);
  Line(im, mid - 6, 9, mid + 6, 21, 3.8, C(255, 238, 224));
  Line(im, mid + 6, 9, mid - 6, 21, 3.8, C(255, 238, 224));
  return im;
}

Image MakeCursor(bool active) {
  Image im =
      Keyed(kCursorSize, kCursorSize, KeyOf(active ? sprites::kCursorOver : sprites::kCursor));
  auto inside =
      InPolygon({{0, 0}, {0, 25}, {6, 19.5}, {11, 29}, {15.5, 27}, {10.5, 17.5}, {18, 17.5}});
  std::vector<bool> in(size_t(kCursorSize * kCursorSize));
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x)
      in[size_t(y * kCursorSize + x)] = inside(x + 0.5, y + 0.5);
  in[0] = true;
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kCursorSize && y < kCursorSize &&
           in[size_t(y * kCursorSize + x)];
  };
  Col outline = active ? C(70, 26, 8) : C(24, 22, 32);
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x) {
      if (!at(x, y)) continue;
      bool edge =
          !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1) || (x == 0 && y == 0);
      double t = y / 29.0;
      Col fill = active ? Lerp(C(255, 214, 92), C(236, 120, 36), t)
                        : Lerp(C(246, 242, 232), C(200, 194, 182), t);
      im.At(x, y) = ToRgb(edge ? outline : fill);
    }
  if (active) {
    // A small spark beside the arrow: something can be clicked here.
    for (int i = -4; i <= 4; ++i) {
      int k = 4 - std::abs(i);
      for (int j = -k / 2; j <= k / 2; ++j) {
        im.At(24 + i, 8 + j) = ToRgb(C(255, 200, 60));
        im.At(24 + j, 8 + i) = ToRgb(C(255, 200, 60));
      }
    }
    im.At(24, 8) = ToRgb(C(255, 246, 180));
  }
  return im;
}

}  // namespace assets
