#include "shell/Unit3.h"

#include <string>

#include "platform/Bitmap.h"
#include "shell/StoredData.h"
#include "sprites/ImageItems.h"
#include "sprites/Sprites.h"

namespace shell {

using namespace sprites;

TForm1::TForm1(FormServices services)
    : dx::TForm(services.Application),
      DXDraw1(services.Display, services.Text),
      DXImageList1(kImageItemCount),
      DXSpriteEngine1(this),
      DXTimer1(services.Clock),
      Timer1(services.Clock),
      DXSound1(std::move(services.Sound)),
      DXWaveList1(DXSound1) {
  Caption = "Form1";
  DXDraw1.Width = 800;
  DXDraw1.Height = 600;
  DXDraw1.BitCount = 16;
  DXDraw1.Attach(DXImageList1);
  DXDraw1.OnMouseDown = [this](dx::TMouseButton b, dx::TShiftState s, int x, int y) {
    DXDraw1MouseDown(b, s, x, y);
  };
  DXDraw1.OnMouseMove = [this](dx::TShiftState s, int x, int y) { DXDraw1MouseMove(s, x, y); };

  for (int i = 0; i < kImageItemCount; ++i) {
    const ImageItemDescription& d = kImageItems[size_t(i)];
    dx::TPictureCollectionItem& item = DXImageList1[i];
    item.Transparent = d.Transparent;
    item.TransparentColor = d.TransparentColor;
    item.PatternWidth = d.PatternWidth;
    item.PatternHeight = d.PatternHeight;
  }
  DXImageList1[kBlank].Picture = dx::DecodeBitmap(BlankPicture());

  DXTimer1.Enabled = true;
  DXTimer1.ActiveOnly = true;
  DXTimer1.OnTimer = [this](int lag) { DXTimer1Timer(lag); };
  Timer1.Interval = 1000;
  Timer1.SetEnabled(false);
  Timer1.OnTimer = [this] { Timer1Timer(); };

  for (const WaveItemDescription& w : WaveItems()) DXWaveList1.Items.emplace_back(w.Name, w.Wave);
  DXWaveList1.Restore();

  DrawingSurface = &DXDraw1;
  FrameTimer = &DXTimer1;
  Timers = {&Timer1};
  OnKeyDown = [this](int& key, dx::TShiftState shift) { FormKeyDown(key, shift); };
  OnActivate = [this](bool active) {
    if (DXSound1.Device() != nullptr) DXSound1.Device()->SetFocused(active);
  };

  try {
    FormCreate();
  } catch (...) {
    Application.ShowCurrentException();
  }
}

scene::SceneDevices TForm1::Devices() {
  return {DXWaveList1, Timer1, [this] { Close(); }};
}

namespace {

struct FirstSprite {
  int Item;
  double X, Y;
};

template <class Kind>
void CreateSprite(dx::TDXSpriteEngine& engine, const dx::TDXImageList& images, FirstSprite first) {
  Kind& sprite = engine.Create<Kind>();
  sprite.Image = &images[first.Item];
  sprite.X = first.X;
  sprite.Y = first.Y;
  sprite.Width = images[first.Item].Width();
  sprite.Height = images[first.Item].Height();
}

}  // namespace

void TForm1::FormCreate() {
  Scene.Threshold = scene::kStartThreshold;
  DXDraw1.Cursor = dx::TCursor::crNone;
  scene::ResetScene(Scene, DXWaveList1, Timer1);
  for (int i = 0; i < kImageItemCount; ++i)
    if (kImageItems[size_t(i)].File != nullptr)
      DXImageList1[i].LoadFromFile(kImageItems[size_t(i)].File);
  // Equal depths: each sprite is drawn beneath the ones created before it,
  // so the cursor comes first and the background last.
  CreateSprite<TCur>(DXSpriteEngine1, DXImageList1, {kCursor, 0, 0});
  CreateSprite<TPlay>(DXSpriteEngine1, DXImageList1, {kStart, 300, 455});
  CreateSprite<TThing>(DXSpriteEngine1, DXImageList1, {kBlank, 100, 180});
  CreateSprite<TDoor>(DXSpriteEngine1, DXImageList1, {kDoorTitle, 300, 55});
  CreateSprite<TMenu>(DXSpriteEngine1, DXImageList1, {kClose, 760, 0});
  CreateSprite<TBag>(DXSpriteEngine1, DXImageList1, {kFon24, 0, 0});
}

void TForm1::FormKeyDown(int& key, dx::TShiftState) {
  switch (key) {
    case dx::VK_ESCAPE:
      Application.Terminate();
      break;
    case dx::VK_F1:
      if (Scene.Threshold < scene::kThresholdMax) Scene.Threshold += scene::kThresholdStep;
      PrepareThresholdText();
      break;
    case dx::VK_F2:
      if (Scene.Threshold > scene::kThresholdMin) Scene.Threshold -= scene::kThresholdStep;
      PrepareThresholdText();
      break;
    default:
      break;
  }
}

void TForm1::DXDraw1MouseDown(dx::TMouseButton, dx::TShiftState shift, int, int) {
  scene::SceneDevices devices = Devices();
  scene::DXDraw1MouseDown(Scene, devices, shift);
  PrepareThresholdText();
}

void TForm1::DXDraw1MouseMove(dx::TShiftState, int x, int y) {
  scene::DXDraw1MouseMove(Scene, x, y);
}

void TForm1::Timer1Timer() {
  scene::SceneDevices devices = Devices();
  scene::Timer1Timer(Scene, devices);
}

std::string TForm1::ThresholdText() const { return std::to_string(Scene.Threshold) + "%"; }

dx::TDirectDrawCanvas& TForm1::ThresholdCanvas() {
  dx::TDirectDrawCanvas& canvas = DXDraw1.Canvas();
  canvas.Brush.Style = dx::TBrushStyle::bsClear;
  canvas.Font.Color = dx::clRed;
  canvas.Font.Size = kThresholdFontSize;
  return canvas;
}

void TForm1::PrepareThresholdText() {
  if (Scene.ScreenNo == scene::kTitleScreen) return;
  dx::TDirectDrawCanvas& canvas = ThresholdCanvas();
  canvas.Prepare(ThresholdText());
  canvas.Release();
}

void TForm1::DXTimer1Timer(int lagCount) {
  if (!DXDraw1.CanDraw()) return;
  DXSpriteEngine1.Move(lagCount);
  DXSpriteEngine1.Dead();
  DXDraw1.Fill(0);
  DXSpriteEngine1.Draw(DXDraw1.Surface());
  if (Scene.ScreenNo != scene::kTitleScreen) {
    dx::TDirectDrawCanvas& canvas = ThresholdCanvas();
    canvas.TextOut(kThresholdTextX, kThresholdTextY, ThresholdText());
    canvas.Release();
  }
  DXDraw1.Flip();
}

}  // namespace shell
