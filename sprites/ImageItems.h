// Image items by index, as the main window's image list holds them.
#pragma once

namespace sprites {

enum ImageItem : int {
  kFon24 = 0,       // title background
  kCursor = 1,      // normal cursor
  kCursorOver = 2,  // cursor over a hot spot
  kClose = 3,       // close button
  kStart = 4,       // start button
  kDoorTitle = 5,   // door on the title screen
  kFon3 = 6,        // background of the main scene and the closing screen
  kBasis0 = 7,      // main picture, stages 0, 1, 8, 9
  kDoorA = 8,       // door, main scene except stages 1 and 8
  kDoorStage8 = 9,  // door animation, stage 8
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

}  // namespace sprites
