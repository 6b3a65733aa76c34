// The main window's stored description: the image items, the wave items and
// the data kept inside the program.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/Surface16.h"
#include "sprites/ImageItems.h"

namespace shell {

struct ImageItemDescription {
  const char* File;  // relative to the working directory; nullptr: stored picture
  bool Transparent;
  dx::TColor TransparentColor;
  int PatternWidth, PatternHeight;  // 0: the whole picture is one pattern
};

// Items 0 to 19, in the order of the image list.
inline constexpr std::array<ImageItemDescription, sprites::kImageItemCount> kImageItems{{
    {"Data1\\Fon24.bmp", false, dx::clBlack, 0, 0},
    {"Data1\\C1.bmp", true, dx::clWhite, 0, 0},
    {"Data1\\C1.1.bmp", true, dx::clWhite, 0, 0},
    {"Data1\\Close1.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Start3.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Door0.2.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Fon3.bmp", false, dx::clBlack, 0, 0},
    {"Data1\\Basis0an.bmp", true, dx::clAqua, 0, 0},
    {"Data1\\DoorA.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Door1.bmp", true, dx::clLime, 210, 330},
    {"Data1\\Door2a.bmp", true, dx::clLime, 210, 330},
    {"Data1\\D29a.bmp", true, dx::clLime, 210, 330},
    {"Data1\\B16.bmp", true, dx::clLime, 0, 0},
    {nullptr, true, dx::clBlack, 0, 0},
    {"Data1\\Basis2An.bmp", true, dx::clLime, 0, 0},
    {"Data1\\Basis5An.bmp", true, dx::clLime, 0, 0},
    {"Data1\\06a.bmp", true, dx::clAqua, 340, 520},
    {"Data1\\16an.bmp", true, dx::clAqua, 340, 520},
    {"Data1\\96an.bmp", true, dx::clAqua, 340, 520},
    {"Data1\\b10.bmp", true, dx::clLime, 0, 0},
}};

struct WaveItemDescription {
  const char* Name;
  std::span<const uint8_t> Wave;  // a complete RIFF WAVE file
};

// Items 0 to 2 of the wave list: "o", "v", "a".
std::array<WaveItemDescription, 3> WaveItems();

// The 50x50 black picture of item 13, as a bitmap file.
std::span<const uint8_t> BlankPicture();

}  // namespace shell
