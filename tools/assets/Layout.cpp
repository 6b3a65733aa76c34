#include "assets/Layout.h"

namespace assets {

const std::vector<HotSpot> kHotSpots = {
    {1, kAnyScreen, {}, 750, 800, -1, 30, "Close1.bmp"},
    {2, kTitle, {}, 300, 550, 465, 530, "Start3.bmp"},
    {3, kMainScene, {0, 9}, 320, 350, 200, 230, "DoorA.bmp"},
    {4, kMainScene, {0}, 590, 640, 530, 580, "Fon3.bmp"},
    {5, kMainScene, {1}, 590, 650, 375, 405, "B16.bmp"},
    {6, kMainScene, {1}, 590, 650, 415, 445, "B16.bmp"},
    {7, kMainScene, {2}, 450, 500, 380, 430, "Basis2An.bmp"},
    {8, kMainScene, {2}, 380, 410, 190, 210, "Basis2An.bmp"},
    {9, kMainScene, {2}, 380, 410, 315, 335, "Basis2An.bmp"},
    {10, kMainScene, {4}, 370, 400, 390, 410, "06a.bmp"},
    {11, kMainScene, {5}, 395, 430, 210, 250, "16an.bmp"},
    {12, kMainScene, {5}, 365, 400, 390, 430, "16an.bmp"},
    {13, kMainScene, {3}, 420, 465, 375, 405, "Basis5An.bmp"},
    {14, kMainScene, {3}, 365, 410, 345, 375, "Basis5An.bmp"},
    {15, kMainScene, {6}, 365, 420, 375, 415, "96an.bmp"},
    {16, kClosing, {}, 320, 400, 90, 340, "Door2a.bmp"},
};

const HotSpot& Row(int row) { return kHotSpots[size_t(row - 1)]; }

Rect SpotPixels(int row, int ox, int oy) {
  const HotSpot& s = Row(row);
  return {s.left + 1 - ox, s.top + 1 - oy, s.right - ox, s.bottom - oy};
}

}  // namespace assets
