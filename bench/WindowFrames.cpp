#include "WindowFrames.h"

#include <filesystem>
#include <stdexcept>

#include "SyntheticPictures.h"
#include "shell/FrameHandler.h"
#include "support/FakeClock.h"
#include "support/MemoryDevices.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The frames measured. Puts the state in the frame's screen and stage and
// returns the move count of the frame that gets it there.
int PutInFrameState(const std::string& name, scene::SceneState& s) {
  s.MouseX = 402;
  s.MouseY = 311;
  if (name == "title") return 16;
  if (name == "stage0" || name == "stage7") {
    s.ScreenNo = scene::kMainScene;
    s.Stage = name == "stage0" ? scene::kStageStart : scene::kStageRunOut;
    return 16;
  }
  if (name == "stage4") {
    s.ScreenNo = scene::kMainScene;
    s.Stage = scene::kStageSoundO;
    return 700;  // 3.5 patterns into the animation
  }
  throw std::invalid_argument("no frame " + name);
}

// The draws of a sprite engine's frame, bottom to top: the engine's look of
// the frame, without the sprites that draw nothing.
std::vector<Draw> DrawsOf(const dx::TDXSpriteEngine& engine, const dx::Surface16& back) {
  std::vector<Draw> draws;
  engine.Look(back.ClientRect(), draws);
  std::erase_if(draws, [](const Draw& d) { return d.Image == nullptr; });
  return draws;
}

// The threshold text as the program writes it, rendered into a cell.
Overlay ThresholdOverlay(dx::ITextRenderer& text, const std::string& value) {
  Overlay o;
  o.X = shell::kThresholdTextX;
  o.Y = shell::kThresholdTextY;
  o.Pixel = dx::ToRGB565(dx::clRed);
  o.Unlit = 0x0001;
  o.Cell = dx::Surface16(92, 40);
  o.Cell.Fill(o.Unlit);
  text.TextOut(o.Cell, 0, 0, value, dx::clRed, shell::kThresholdFontSize);
  return o;
}

}  // namespace

// A folder of synthetic pictures, written once.
struct WindowFrames::Pictures {
  testing_support::TempDir folder{"scene-bench-pictures"};
  Pictures() { testing_support::WritePictureFolder(SyntheticImages(), folder.Path()); }
};

struct WindowFrames::Window {
  testing_support::RecordingApplication app;
  testing_support::MemoryDisplay display;
  testing_support::FakeClock clock;  // never moved: the benchmark gives the move count
  std::unique_ptr<shell::TForm1> form;
  std::vector<std::pair<dx::TImageSprite*, double>> animPos;
};

WindowFrames::WindowFrames(dx::ITextRenderer& text)
    : text_(text), real_(fs::exists(fs::path(SCENE_SOURCE_DIR) / "Data1" / "Fon24.bmp")) {
  if (!real_) synthetic_ = std::make_unique<Pictures>();
}

WindowFrames::~WindowFrames() = default;

Frame WindowFrames::Make(const std::string& name) {
  auto w = std::make_unique<Window>();
  // Every measured frame is composed and presented whole, and the display
  // keeps nothing of it: the composition alone is measured.
  w->display.everyFrame = true;
  w->display.keepFrames = false;
  const fs::path previous = fs::current_path();
  fs::current_path(real_ ? fs::path(SCENE_SOURCE_DIR) : synthetic_->folder.Path());
  w->form = std::make_unique<shell::TForm1>(
      shell::FormServices{w->app, w->display, text_, w->clock, nullptr});
  fs::current_path(previous);
  if (!w->app.boxes.empty()) throw std::runtime_error(w->app.boxes.front());
  shell::TForm1& form = *w->form;
  form.DXDraw1.Initialize();

  scene::SceneState& s = form.Scene;
  const int lag = PutInFrameState(name, s);
  form.DXTimer1Timer(lag);
  // Each measured frame starts from the animation positions of this one,
  // so that every run composes the same picture.
  for (int i = 0; i < form.DXSpriteEngine1.Count(); ++i)
    if (auto* image = dynamic_cast<dx::TImageSprite*>(&form.DXSpriteEngine1[i]))
      w->animPos.emplace_back(image, image->AnimPos);

  Frame f;
  f.Name = name;
  f.Back = &form.DXDraw1.Surface();
  f.Draws = DrawsOf(form.DXSpriteEngine1, *f.Back);
  if (s.ScreenNo != scene::kTitleScreen) f.Text = ThresholdOverlay(text_, shell::ThresholdText(s));
  Window* win = w.get();
  // Steps 4 to 6 of the frame handler: the program's own routine.
  f.Ours = [&form] { shell::DrawFrame(form.DXDraw1, form.DXSpriteEngine1, form.Scene); };
  f.Handler = [win] {
    for (auto& [image, pos] : win->animPos) image->AnimPos = pos - image->AnimSpeed;
    win->form->DXTimer1Timer(1);
    if (!win->app.boxes.empty()) throw std::runtime_error(win->app.boxes.front());
  };
  windows_.push_back(std::move(w));
  return f;
}

const dx::TPictureCollectionItem& WindowFrames::LargestPatternItem() const {
  return windows_.front()->form->DXImageList1[16];
}

}  // namespace bench
