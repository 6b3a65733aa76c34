// Pictures made in code, in the sizes, keys and patterns of the image items:
// for measuring where the real pictures are not at hand.
#pragma once

#include "platform/ImageList.h"

namespace bench {

// The picture of one image item, with the item's key.
dx::TPicture SyntheticPicture(int item);

// An image list of the twenty items holding their synthetic pictures (item
// 13, the stored blank, holds none: the window has its own).
dx::TDXImageList SyntheticImages();

}  // namespace bench
