// The screens as the 16-bit display shows them, written as PPM files for a
// person to look at.
#pragma once

#include <string>
#include <vector>

#include "assets/Catalogue.h"

namespace assets {

void WritePreview(const std::vector<Picture>& pics, const std::string& dir);

}  // namespace assets
