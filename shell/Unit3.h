// The main window Form1: its seven components, the start-up, the keyboard and
// the frame handler. The scene's state lives here, for the whole run.
#pragma once

#include <memory>

#include "platform/DXDraw.h"
#include "platform/Form.h"
#include "platform/ImageList.h"
#include "platform/Sound.h"
#include "platform/SpriteEngine.h"
#include "platform/Timers.h"
#include "scene/Actions.h"
#include "scene/SceneState.h"
#include "sprites/SceneHost.h"

namespace shell {

// What the platform hands the main window when it is built.
struct FormServices {
  dx::IApplication& Application;
  dx::IDisplayDevice& Display;
  dx::ITextRenderer& Text;
  dx::IClock& Clock;
  // The opened sound device, or null where there is none.
  std::unique_ptr<dx::ISoundDevice> Sound;
};

class TForm1 : public dx::TForm, public sprites::SceneHost {
 public:
  // Builds the components from the stored description (the sound device and
  // its buffers too; a stored sound that is refused makes building fail), then
  // runs FormCreate, whose errors are shown in the box.
  explicit TForm1(FormServices services);

  dx::TDXDraw DXDraw1;
  dx::TDXImageList DXImageList1;
  dx::TDXSpriteEngine DXSpriteEngine1;
  dx::TDXTimer DXTimer1;
  dx::TTimer Timer1;
  dx::TDXSound DXSound1;
  dx::TDXWaveList DXWaveList1;

  scene::SceneState Scene;

  void FormCreate();
  void FormKeyDown(int& key, dx::TShiftState shift);
  void DXDraw1MouseDown(dx::TMouseButton button, dx::TShiftState shift, int x, int y);
  void DXDraw1MouseMove(dx::TShiftState shift, int x, int y);
  void DXTimer1Timer(int lagCount);
  void Timer1Timer();

  scene::SceneState& State() override { return Scene; }
  const dx::TDXImageList& ImageList() const override { return DXImageList1; }

 private:
  scene::SceneDevices Devices();
  bool drawn_ = false;  // whether the last frame could be drawn
};

}  // namespace shell
