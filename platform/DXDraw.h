// The drawing surface: an 800x600 16-bit back surface in memory, composed
// for every frame that shows something new and presented on the display in
// exclusive full screen, of it only what changed since the last frame shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DisplayMode.h"
#include "ImageList.h"
#include "Input.h"
#include "Ports.h"
#include "SpriteEngine.h"
#include "Surface16.h"

namespace dx {

enum class TBrushStyle { bsSolid, bsClear };
enum class TCursor { crDefault, crNone };

class TDXDraw;

// A text a frame writes on the back surface.
struct TTextLook {
  int X = 0, Y = 0;
  std::string Text;
  TColor Color = clBlack;
  int Size = 8;  // points
  bool operator==(const TTextLook&) const = default;
};

// Everything that decides a frame's pixels: what each sprite draws, in the
// draw order, and the texts written over them. Frames of one look are the
// same pixels (the pictures and the surfaces unchanged).
struct TFrameLook {
  std::vector<TSpriteLook> Sprites;
  std::vector<TTextLook> Texts;
  bool operator==(const TFrameLook&) const = default;
};

// The rectangles clipped to `bounds` and merged in place, overlapping and
// touching ones into one, until at most `most` are left (merging the pair
// that adds the least area first); all of `bounds` where they would cover
// most of it.
void MergeRects(std::vector<TRect>& rects, const TRect& bounds, size_t most = 8);

// The back surface's text context, valid until Release().
class TDirectDrawCanvas {
 public:
  struct {
    TBrushStyle Style = TBrushStyle::bsSolid;
  } Brush;
  struct {
    TColor Color = clBlack;
    int Size = 8;  // points
  } Font;
  void TextOut(int x, int y, const std::string& text);
  // Renders the text now, in the context's font, for a TextOut to come.
  void Prepare(const std::string& text);
  void Release();

 private:
  friend class TDXDraw;
  explicit TDirectDrawCanvas(TDXDraw& draw) : draw_(&draw) {}
  TDXDraw* draw_;
};

class TDXDraw {
 public:
  TDXDraw(IDisplayDevice& device, ITextRenderer& text);
  ~TDXDraw();

  int Width = 800;
  int Height = 600;
  int BitCount = 16;
  TCursor Cursor = TCursor::crDefault;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;

  // Image lists whose display copies this surface makes.
  void Attach(TDXImageList& list) { imageLists_.push_back(&list); }

  // Called once, at the first show of the main window: takes the display,
  // clears the surfaces and makes the display copies. Throws EDirectDrawError;
  // after a failure the surface stays unusable (never retried).
  void Initialize();
  bool Initialized() const { return initialized_; }
  // Whether a frame can be drawn; restores lost surfaces where that can be
  // done: cleared, and the image lists' copies brought up to date (pictures
  // set since are converted; the copies in memory were never lost).
  bool CanDraw();

  Surface16& Surface() { return back_; }
  void Fill(uint16_t pixel) { back_.Fill(pixel); }
  TDirectDrawCanvas& Canvas();
  // The look of the frame being made, for the frame's routine to fill in
  // before it composes (its storage is kept from frame to frame).
  TFrameLook& Look() { return next_; }
  // Composes and presents the frame of that look, of it only the parts in
  // which it differs from the frame on the screen: `compose` draws the whole
  // frame, and is called once for each such part with the back surface's
  // clip set to it (the rest of the surface holds the frame shown last). A
  // frame that would look as the one on the screen is neither composed nor
  // presented; false then.
  template <class Compose>
  bool FlipLook(Compose&& compose) {
    const std::vector<TRect>& parts = Changes();
    if (parts.empty()) return false;
    for (const TRect& part : parts) {
      back_.SetClip(part);
      compose();
    }
    back_.SetClip(back_.ClientRect());
    FlipChanges();
    return true;
  }
  // Presents the whole frame, its look unknown.
  void Flip();
  // How many frames were presented, so that the loop can tell whether a
  // frame showed anything.
  uint64_t Presents() const { return presents_; }
  // Gives the display back; called at the end of the run.
  void Finalize();

 private:
  friend class TDirectDrawCanvas;
  void RestoreAll();
  // The rectangles of the back surface in which a frame of the look filled in
  // differs from the frame on the screen: where each sprite whose look
  // changed was and is, the cells of texts that changed; all of it where the
  // screen is unknown (after the surfaces were made) or the display shows
  // every frame whole; none where the looks are the same. Kept until
  // FlipChanges.
  const std::vector<TRect>& Changes();
  // Presents the frame composed for that look: of it, its changes.
  void FlipChanges();
  IDisplayDevice& device_;
  ITextRenderer& text_;
  Surface16 back_;
  // The look of the frame being made and of the one on the screen, and where
  // their texts were drawn; the screen's unknown after the surfaces were
  // made, when everything is to be shown.
  static constexpr size_t kLookRoom = 16;
  TFrameLook next_, shown_;
  bool shownKnown_ = false;
  std::vector<TRect> shownTexts_, nextTexts_, changed_;
  TDirectDrawCanvas canvas_{*this};
  std::vector<TDXImageList*> imageLists_;
  bool initialized_ = false;
  bool tried_ = false;
  uint64_t presents_ = 0;
};

}  // namespace dx
