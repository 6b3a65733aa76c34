/*
 * Wires the window together: the constructor sets up the surface, image items, timers and sounds,
 * then FormCreate resets the scene, loads the pictures and creates the sprites. After that, events
 * arrive through the lambdas set here. Clicks, mouse moves and the stage timer go on to the scene
 * functions, which work on Scene, and the frame timer draws from it through RunFrame. A click or a
 * threshold key also prepares the threshold text again.
 */
#include "shell/Unit3.h"

#include "platform/Bitmap.h"
#include "shell/FrameHandler.h"
#include "shell/StoredData.h"
#include "sprites/SceneSprites.h"
#include "sprites/SpriteTables.h"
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
    const ImageItemData& d = kImageItems[size_t(i)];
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

  // MakeBuffers comes after the loop, once the three items are in the list. Both stand outside the
  // try below, so an error here leaves the constructor.
  for (const WaveItemDescription& w : WaveItems()) DXWaveList1.Items.emplace_back(w.Name, w.Wave);
  DXWaveList1.MakeBuffers();

  DrawingSurface = &DXDraw1;
  FrameTimer = &DXTimer1;
  Timers = {&Timer1};
  OnKeyDown = [this](int& key, dx::TShiftState shift) { FormKeyDown(key, shift); };
  OnActivate = [this](bool active) {
    if (DXSound1.Device() != nullptr) DXSound1.Device()->SetFocused(active);
  };

  // If loading a picture throws, FormCreate stops before CreateSprites, and the engine is left
  // without the scene's sprites.
  try {
    FormCreate();
  } catch (...) {
    Application.ShowCurrentException();
  }
}

scene::SceneDevices TForm1::Devices() {
  return {DXWaveList1, Timer1, [this] { Close(); }};
}

void TForm1::FormCreate() {
  // ResetScene leaves the threshold alone, so it gets its first value here, and a later reset
  // keeps what F1 and F2 chose.
  Scene.Threshold = scene::kStartThreshold;
  DXDraw1.Cursor = dx::TCursor::crNone;
  scene::ResetScene(Scene, DXWaveList1, Timer1);
  for (int i = 0; i < kImageItemCount; ++i)
    if (kImageItems[size_t(i)].File != nullptr)
      DXImageList1.LoadFromFile(i, kImageItems[size_t(i)].File);
  // Has to follow the loading, because each sprite copies its item's width and height when it is
  // created.
  CreateSprites(DXSpriteEngine1, DXImageList1);
}

void TForm1::FormKeyDown(int& key, dx::TShiftState) {
  if (key == dx::VK_ESCAPE)
    Application.Terminate();
  else if (scene::ThresholdKey(Scene, key))
    PrepareThresholdText(DXDraw1, Scene);
}

void TForm1::DXDraw1MouseDown(dx::TMouseButton, dx::TShiftState shift, int, int) {
  scene::SceneDevices devices = Devices();
  scene::DXDraw1MouseDown(Scene, devices, shift);
  PrepareThresholdText(DXDraw1, Scene);
}

void TForm1::DXDraw1MouseMove(dx::TShiftState, int x, int y) {
  scene::DXDraw1MouseMove(Scene, x, y);
}

void TForm1::Timer1Timer() {
  scene::SceneDevices devices = Devices();
  scene::Timer1Timer(Scene, devices);
}

void TForm1::DXTimer1Timer(int lagCount) { RunFrame(DXDraw1, DXSpriteEngine1, Scene, lagCount); }

}  // namespace shell
