// The drawing surface: an 800x600 16-bit back surface in memory, composed at
// every frame and presented on the display in exclusive full screen.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "DisplayMode.h"
#include "Forms.h"
#include "ImageList.h"
#include "Surface16.h"

namespace dx {

// Display initialisation failures, with the messages the user sees.
class EDirectDrawError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The display under the drawing surface. The program's is an SDL window in
// full screen; tests use one in memory.
class IDisplayDevice {
 public:
  virtual ~IDisplayDevice() = default;
  // Takes the display in full screen at the chosen mode; throws
  // EDirectDrawError with the user's message when it cannot.
  virtual void Open(int width, int height, int bitCount, bool pointerHidden) = 0;
  // True when the display's surfaces were lost since the last Restore().
  virtual bool Lost() = 0;
  // Makes the surfaces again; false when that cannot be done yet.
  virtual bool Restore() = 0;
  // Waits for the vertical blank, then shows the frame one to one at the
  // window's place. Failures are ignored.
  virtual void Present(const Surface16& frame) = 0;
  // Gives the desktop its own mode back; called once at the end.
  virtual void Close() = 0;
};

// Draws text onto a 16-bit surface; the program's uses SDL_ttf.
class ITextRenderer {
 public:
  virtual ~ITextRenderer() = default;
  // The top left corner of the text cell at (x, y), no background box.
  virtual void TextOut(Surface16& surface, int x, int y, const std::string& text, TColor color,
                       int pointSize) = 0;
  // Renders the text ahead of its TextOut, so that drawing it then reuses
  // what was rendered; renderers that keep nothing ignore it.
  virtual void Prepare(const std::string& text, TColor color, int pointSize) {
    (void)text;
    (void)color;
    (void)pointSize;
  }
};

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
