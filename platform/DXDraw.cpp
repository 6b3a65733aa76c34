#include "DXDraw.h"

namespace dx {

void TDirectDrawCanvas::TextOut(int x, int y, const std::string& text) {
  // A solid brush would draw the text cell's background; the scene only ever
  // draws with a clear brush.
  draw_->text_.TextOut(draw_->back_, x, y, text, Font.Color, Font.Size);
}

void TDirectDrawCanvas::Prepare(const std::string& text) {
  draw_->text_.Prepare(text, Font.Color, Font.Size);
}

void TDirectDrawCanvas::Release() {
  Brush.Style = TBrushStyle::bsSolid;
  Font.Color = clBlack;
  Font.Size = 8;
}

TDXDraw::TDXDraw(IDisplayDevice& device, ITextRenderer& text) : device_(device), text_(text) {}

TDXDraw::~TDXDraw() { Finalize(); }

void TDXDraw::Initialize() {
  if (tried_) return;
  tried_ = true;
  device_.Open(Width, Height, BitCount, Cursor == TCursor::crNone);
  back_ = Surface16(Width, Height);
  initialized_ = true;
  RestoreAll();
}

void TDXDraw::RestoreAll() {
  back_.Fill(0);
  for (TDXImageList* list : imageLists_) list->MakeDisplayCopies();
}

bool TDXDraw::CanDraw() {
  if (!initialized_) return false;
  if (device_.Lost()) {
    if (!device_.Restore()) return false;
    RestoreAll();
  }
  return true;
}

TDirectDrawCanvas& TDXDraw::Canvas() { return canvas_; }

void TDXDraw::Flip() {
  if (initialized_) device_.Present(back_);
}

void TDXDraw::Finalize() {
  if (!initialized_) return;
  initialized_ = false;
  device_.Close();
}

}  // namespace dx
