// The program's icon at the sizes of the desktop's icon theme, made from the
// title screen's art: its arched door under the night sky.
#pragma once

#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "assets/Png.h"

namespace assets {

// The sizes of data/icons/<size>x<size>/project3.png.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct IconFile {
  std::string path;  // under the repository root
  RgbaImage img;
};

// From the title's background and door as the pictures have them.
std::vector<IconFile> MakeIcons(const std::vector<Picture>& pics);
// The one the program sets on its window (data/Icon.bmp): the 64 px icon.
const IconFile& WindowIcon(const std::vector<IconFile>& icons);

}  // namespace assets
