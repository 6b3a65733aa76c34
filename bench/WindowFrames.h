// The scene's frames as the main window composes them: TForm1 built on the
// tests' in-memory ports (testsupport), put in the state of each frame, its
// frame handler run as the frame timer runs it. The pictures are those of
// the repository's Data1, or synthetic ones of the same sizes, keys and
// patterns where Data1 is not at hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Composition.h"
#include "shell/Unit3.h"

namespace bench {

class WindowFrames {
 public:
  // text is the main windows' text renderer, which also renders the overlay
  // cell for the other ways; it must outlive the frames.
  explicit WindowFrames(dx::ITextRenderer& text);
  ~WindowFrames();

  // Whether the frames are on the pictures of Data1.
  bool RealPictures() const { return real_; }

  // name: "title", "stage0", "stage4" (mid-animation) or "stage7" (with the
  // pop-up); one main window each.
  Frame Make(const std::string& name);
  // Item 16, whose patterns are the largest (340x520).
  const dx::TPictureCollectionItem& LargestPatternItem() const;

 private:
  struct Window;
  struct Pictures;
  dx::ITextRenderer& text_;
  bool real_ = false;
  std::unique_ptr<Pictures> synthetic_;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace bench
