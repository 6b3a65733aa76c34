// The scene's frames as the main window composes them: TForm1 built on the
// repository's pictures with in-memory devices, put in the state of each
// frame, its frame handler run as the frame timer runs it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Composition.h"
#include "shell/Unit3.h"

namespace bench {

class FormScenes {
 public:
  // Whether the repository's Data1 folder holds the pictures.
  static bool PicturesPresent();

  // text is the main windows' text renderer, which also renders the overlay
  // cell for the other ways; it must outlive the scenes.
  explicit FormScenes(dx::ITextRenderer& text);
  ~FormScenes();

  // name: "title", "stage0", "stage4" (mid-animation) or "stage7" (with the
  // pop-up); one main window each.
  Frame Make(const std::string& name);
  // The main window of the i-th frame made.
  shell::TForm1& Form(size_t i) const;
  // Item 16, whose patterns are the largest (340x520).
  const dx::TPictureCollectionItem& LargestPatternItem() const;

 private:
  struct Window;
  dx::ITextRenderer& text_;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace bench
