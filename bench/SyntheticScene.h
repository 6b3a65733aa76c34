// The scene's frames on pictures made in code, in the sizes, keys and
// patterns of the image items: for measuring where the real pictures are not
// at hand, and for a frame whose content does not change with them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Composition.h"
#include "platform/DXDraw.h"
#include "platform/ImageList.h"
#include "platform/SpriteEngine.h"
#include "scene/SceneState.h"
#include "sprites/SceneHost.h"
#include "sprites/SpriteTables.h"

namespace bench {

// The pictures, one per image item of the program, with the item's key.
dx::TPicture SyntheticPicture(int item);

// The twenty image items with their synthetic pictures and display copies.
class SyntheticImages {
 public:
  SyntheticImages();
  dx::TDXImageList List{sprites::kImageItemCount};
};

// A display that presents nothing: the composition alone is measured. It
// asks for every frame whole, so that each measured frame composes all of
// the back surface, however little changed since the last.
class NoDisplay : public dx::IDisplayDevice {
 public:
  bool PresentsEveryFrame() const override { return true; }
  void Open(int, int, int, bool) override {}
  bool Lost() override { return false; }
  bool Restore() override { return true; }
  void Present(const dx::Surface16&, const std::vector<dx::TRect>&) override {}
  void Close() override {}
};

// The frames measured: "title", "stage0", "stage4" (mid-animation) and
// "stage7" (with the pop-up). Puts the state in the frame's screen and stage
// and returns the move count of the frame that gets it there.
int PutInFrameState(const std::string& name, scene::SceneState& s);

// One frame of the scene on the synthetic pictures: the program's sprites,
// made by its start-up routine, and its frame routines on a drawing surface
// of its own.
class SyntheticScene : public sprites::SceneHost {
 public:
  // images and text must outlive the scene.
  SyntheticScene(const SyntheticImages& images, dx::ITextRenderer& text, const std::string& name);
  SyntheticScene(const SyntheticScene&) = delete;
  SyntheticScene& operator=(const SyntheticScene&) = delete;

  Frame Make();

  scene::SceneState& State() override { return state_; }
  const dx::TDXImageList& ImageList() const override { return images_; }

 private:
  const dx::TDXImageList& images_;
  dx::ITextRenderer& text_;
  std::string name_;
  scene::SceneState state_;
  NoDisplay display_;
  dx::TDXDraw draw_;
  dx::TDXSpriteEngine engine_{this};
};

// The draws of a sprite engine's frame, bottom to top: the engine's look of
// the frame, without the sprites that draw nothing.
std::vector<Draw> DrawsOf(const dx::TDXSpriteEngine& engine, const dx::Surface16& back);
// The threshold text as the program writes it, rendered into a cell.
Overlay ThresholdOverlay(dx::ITextRenderer& text, const std::string& value);

}  // namespace bench
