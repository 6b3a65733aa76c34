// The image items, the six sprites as start-up creates them, the places the
// sprites take and the pictures by stage, in the order the scene describes
// them. Nothing here depends on the platform: the program, the tests'
// fixtures, the benchmarks and the picture generator all read them from this
// one place.
#pragma once

#include <array>
#include <cstdint>

#include "scene/SceneTables.h"

namespace sprites {

// Image items by index, as the main window's image list holds them.
enum ImageItem : int {
  kFon24 = 0,         // title background
  kCursor = 1,        // normal cursor
  kCursorOver = 2,    // cursor over a hot spot
  kClose = 3,         // close button
  kStart = 4,         // start button
  kDoorTitle = 5,     // door on the title screen
  kFon3 = 6,          // background of the main scene and the closing screen
  kBasis0 = 7,        // main picture, stages 0, 1, 8, 9
  kDoorA = 8,         // door, main scene except stages 1 and 8
  kDoorStage8 = 9,    // door animation, stage 8
  kDoorClosing = 10,  // door animation, closing screen
  kDoorStage1 = 11,   // door animation, stage 1
  kPopUpStage1 = 12,  // pop-up of stage 1
  kBlank = 13,        // stored blank picture: nothing to pop up
  kBasis2 = 14,       // main picture, stages 2 and 7
  kBasis5 = 15,       // main picture, stage 3
  kAnimStage4 = 16,   // main animation, stage 4
  kAnimStage5 = 17,   // main animation, stage 5
  kAnimStage6 = 18,   // main animation, stage 6
  kPopUpStage7 = 19,  // pop-up of stage 7
  kImageItemCount = 20,
};

// Colour keys, 0x00RRGGBB.
inline constexpr uint32_t kBlackKey = 0x000000;
inline constexpr uint32_t kWhiteKey = 0xFFFFFF;
inline constexpr uint32_t kLimeKey = 0x00FF00;
inline constexpr uint32_t kAquaKey = 0x00FFFF;

struct ImageItemData {
  // Relative to the working directory, backslashes as folder separators;
  // nullptr for the picture stored inside the program.
  const char* File;
  bool Transparent;
  uint32_t TransparentColor;
  int PatternWidth, PatternHeight;  // 0: the whole picture is one pattern
  // The size of the picture the generator draws for the item (the program
  // takes it from the file): a whole number of patterns.
  int PictureWidth, PictureHeight;
};

// Items 0 to 19, in the order of the image list.
inline constexpr std::array<ImageItemData, kImageItemCount> kImageItems{{
    {"Data1\\Fon24.bmp", false, kBlackKey, 0, 0, 800, 600},
    {"Data1\\C1.bmp", true, kWhiteKey, 0, 0, 32, 32},
    {"Data1\\C1.1.bmp", true, kWhiteKey, 0, 0, 32, 32},
    {"Data1\\Close1.bmp", true, kLimeKey, 0, 0, 40, 30},
    {"Data1\\Start3.bmp", true, kLimeKey, 0, 0, 250, 80},
    {"Data1\\Door0.2.bmp", true, kLimeKey, 0, 0, 210, 330},
    {"Data1\\Fon3.bmp", false, kBlackKey, 0, 0, 800, 600},
    {"Data1\\Basis0an.bmp", true, kAquaKey, 0, 0, 340, 520},
    {"Data1\\DoorA.bmp", true, kLimeKey, 0, 0, 210, 330},
    {"Data1\\Door1.bmp", true, kLimeKey, 210, 330, 1260, 330},
    {"Data1\\Door2a.bmp", true, kLimeKey, 210, 330, 1050, 330},
    {"Data1\\D29a.bmp", true, kLimeKey, 210, 330, 1050, 330},
    {"Data1\\B16.bmp", true, kLimeKey, 0, 0, 120, 110},
    {nullptr, true, kBlackKey, 0, 0, 50, 50},
    {"Data1\\Basis2An.bmp", true, kLimeKey, 0, 0, 340, 520},
    {"Data1\\Basis5An.bmp", true, kLimeKey, 0, 0, 340, 520},
    {"Data1\\06a.bmp", true, kAquaKey, 340, 520, 2040, 520},
    {"Data1\\16an.bmp", true, kAquaKey, 340, 520, 2040, 520},
    {"Data1\\96an.bmp", true, kAquaKey, 340, 520, 2040, 520},
    {"Data1\\b10.bmp", true, kLimeKey, 0, 0, 200, 150},
}};

// A sprite's place, its x and y.
struct Place {
  double X, Y;
};

inline constexpr Place kBackgroundPlace{0, 0};
inline constexpr Place kStartButtonPlace{300, 455};
inline constexpr Place kMainPicturePlace{220, 80};
inline constexpr Place kDoorPlace{300, 55};
inline constexpr Place kClosePlace{760, 0};
inline constexpr Place kPopUpStage1Place{550, 350};
inline constexpr Place kPopUpStage7Place{500, 250};

// The six kinds (sprites/Sprites.h), in the order start-up creates them.
enum class SpriteKind { TCur, TPlay, TThing, TDoor, TMenu, TBag };

struct FirstSprite {
  SpriteKind Kind;
  ImageItem Item;
  Place At;
};

// Creation order, which is also the move order. Equal depths: each sprite is
// drawn beneath the ones created before it, so the cursor comes first and
// the background last.
inline constexpr std::array<FirstSprite, 6> kFirstSprites{{
    {SpriteKind::TCur, kCursor, {0, 0}},
    {SpriteKind::TPlay, kStart, kStartButtonPlace},
    {SpriteKind::TThing, kBlank, {100, 180}},
    {SpriteKind::TDoor, kDoorTitle, kDoorPlace},
    {SpriteKind::TMenu, kClose, kClosePlace},
    {SpriteKind::TBag, kFon24, kBackgroundPlace},
}};

// The main picture by stage, on the main scene and the closing screen.
inline constexpr std::array<ImageItem, scene::kStageCount> kPlayByStage{
    kBasis0,     kBasis0,     kBasis2, kBasis5, kAnimStage4,
    kAnimStage5, kAnimStage6, kBasis2, kBasis0, kBasis0,
};

// The door by stage, on the main scene only.
inline constexpr std::array<ImageItem, scene::kStageCount> kDoorByStage{
    kDoorA, kDoorStage1, kDoorA, kDoorA, kDoorA, kDoorA, kDoorA, kDoorA, kDoorStage8, kDoorA,
};

// Patterns per unit of move count of the two animated kinds: five patterns
// a second at one unit a millisecond.
inline constexpr double kAnimSpeed = 0.005;

}  // namespace sprites
