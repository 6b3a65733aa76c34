// The scene's frames built from pictures made in code, in the sizes, keys and
// places of the real ones: for measuring before the real pictures and sprite
// kinds exist, and for a frame whose content does not change with them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Composition.h"
#include "platform/DXDraw.h"
#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"

namespace bench {

// The pictures, one per image item of the program, with the item's key.
dx::TPicture SyntheticPicture(int item);

// The twenty image items with their synthetic pictures and display copies.
class SyntheticImages {
 public:
  SyntheticImages();
  dx::TDXImageList List{20};
};

// One frame of the scene: its own sprites and back surface.
class SyntheticScene {
 public:
  // name: "title", "stage0", "stage4" (mid-animation) or "stage7" (with the
  // pop-up). images and text must outlive the scene.
  SyntheticScene(const SyntheticImages& images, dx::ITextRenderer& text, const std::string& name);
  SyntheticScene(const SyntheticScene&) = delete;
  SyntheticScene& operator=(const SyntheticScene&) = delete;

  Frame Make();

 private:
  const dx::TDXImageList& images_;
  dx::ITextRenderer& text_;
  std::string name_;
  dx::TDXSpriteEngine engine_;
  dx::Surface16 back_{800, 600};
  bool withText_ = false;
};

// The draws of a sprite engine's frame, bottom to top, as its Draw() makes them.
std::vector<Draw> DrawsOf(const dx::TDXSpriteEngine& engine, const dx::Surface16& back);
// The threshold text as the program writes it, rendered into a cell.
Overlay ThresholdOverlay(dx::ITextRenderer& text, const std::string& value);

}  // namespace bench
