// The drawing surface: an 800x600 16-bit back surface in memory, composed at
// every frame and presented on the display in exclusive full screen.
#pragma once

#include <string>
#include <vector>

#include "DisplayMode.h"
#include "ImageList.h"
#include "Input.h"
#include "Ports.h"
#include "Surface16.h"

namespace dx {

enum class TBrushStyle { bsSolid, bsClear };
enum class TCursor { crDefault, crNone };

class TDXDraw;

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
  // Whether a frame can be drawn; restores lost surfaces (cleared, pictures
  // converted again) where that can be done.
  bool CanDraw();

  Surface16& Surface() { return back_; }
  void Fill(uint16_t pixel) { back_.Fill(pixel); }
  TDirectDrawCanvas& Canvas();
  void Flip();
  // Gives the display back; called at the end of the run.
  void Finalize();

 private:
  friend class TDirectDrawCanvas;
  void RestoreAll();
  IDisplayDevice& device_;
  ITextRenderer& text_;
  Surface16 back_;
  TDirectDrawCanvas canvas_{*this};
  std::vector<TDXImageList*> imageLists_;
  bool initialized_ = false;
  bool tried_ = false;
};

}  // namespace dx
