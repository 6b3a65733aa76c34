// The pop-ups of stages 1 and 7.
#include <optional>
#include <string>

#include "assets/Catalogue.h"
#include "assets/Draw.h"
#include "assets/Font.h"
#include "assets/Layout.h"
#include "assets/Marks.h"
#include "assets/Maths.h"
#include "assets/Pictures.h"

namespace assets {

Image MakeB16(const Image& fon3) {
  Image im = Keyed(kB16Area.W(), kB16Area.H(), KeyOf(sprites::kPopUpStage1));
  // Turns picture coordinates into screen coordinates to find the room's pixel beneath. It holds
  // fon3 by reference, so fon3 must be alive whenever this is called.
  im.under = [&fon3](int x, int y) { return fon3.At(kB16Area.x0 + x, kB16Area.y0 + y); };
  // The panel is 4 pixels smaller than the picture each way, which leaves room for the shadow
  // drawn 4 pixels to the right and down.
  int w = im.w - 4, h = im.h - 4;
  Box(im, 4, 4, w + 4, h + 4, 10, Flat(C(10, 8, 12)), 0.35);
  Box(im, 0, 0, w, h, 10, Flat(C(118, 78, 46)));
  Box(im, 2, 2, w - 2, h - 2, 8, VGrad(0, C(252, 244, 220), h, C(230, 214, 182)));
  Text(im, (w - TextWidth("COME IN?", 2)) / 2, 7, "COME IN?", 2, C(96, 52, 26));
  // A little door beside the buttons.
  Box(im, 10, 32, 34, 92, 3, Flat(C(150, 90, 50)));
  // Shares its bottom row, 92, with the box behind it, so the casing shows at the top and sides
  // only.
  Box(im, 13, 35, 31, 92, 2, VGrad(35, C(120, 64, 40), 92, C(96, 50, 30)));
  Disc(im, 16.5, 64, 2, Flat(C(240, 206, 120)));
  Button(im, SpotPixels(5, kB16Area.x0, kB16Area.y0), kGo, Icon::None, 0, 0, "NEXT", 2, false);
  Button(im, SpotPixels(6, kB16Area.x0, kB16Area.y0), kSkip, Icon::None, 0, 0, "SKIP", 2, false);
  return im;
}

Image MakeB10(const Image& fon3) {
  Image im = Keyed(kB10Area.W(), kB10Area.H(), KeyOf(sprites::kPopUpStage7));
  im.under = [&fon3](int x, int y) -> std::optional<Rgb> {
    int sx = kB10Area.x0 + x, sy = kB10Area.y0 + y;
    // The door has pictures of its own in several poses, so no single room pixel can be given as
    // lying beneath the pop-up there.
    if (kDoorArea.Has(sx, sy)) return std::nullopt;
    return fon3.At(sx, sy);
  };
  int w = im.w - 4, h = im.h - 4;
  Box(im, 4, 4, w + 4, h + 4, 12, Flat(C(8, 8, 14)), 0.4);
  Box(im, 0, 0, w, h, 12, Flat(C(220, 180, 96)));
  Box(im, 3, 3, w - 3, h - 3, 9, VGrad(0, C(44, 50, 92), h, C(24, 26, 54)));
  double cx = w / 2.0, cy = 46;
  Disc(im, cx, cy, 30, Flat(C(220, 180, 96)));
  Disc(im, cx, cy, 26, VGrad(cy - 26, C(252, 246, 226), cy + 26, C(222, 210, 182)));
  for (int i = 0; i < 12; ++i) {
    // Sine for x and minus cosine for y start the marks at the top and go clockwise. Every third
    // one begins at radius 18 instead of 21, so 12, 3, 6 and 9 are longer.
    double a = kTwoPi * i / 12, r0 = i % 3 ? 21 : 18;
    Line(im, cx + r0 * Sin(a), cy - r0 * Cos(a), cx + 23 * Sin(a), cy - 23 * Cos(a), 2,
         C(70, 60, 60));
  }
  // The long hand points up and the short one right: three o'clock. The hub comes after them to
  // cover the joint.
  Line(im, cx, cy, cx, cy - 19, 3, C(40, 36, 40));
  Line(im, cx, cy, cx + 12, cy, 3, C(40, 36, 40));
  Disc(im, cx, cy, 3, Flat(C(200, 60, 50)));
  const std::string l1 = "TIME IS UP!", l2 = "THE DOOR OPENS", l3 = "BY ITSELF";
  Text(im, (w - TextWidth(l1, 2)) / 2, 86, l1, 2, C(255, 226, 140));
  Text(im, (w - TextWidth(l2, 1)) / 2, 110, l2, 1, C(214, 220, 246));
  Text(im, (w - TextWidth(l3, 1)) / 2, 122, l3, 1, C(214, 220, 246));
  return im;
}

}  // namespace assets
