#include "FormScene.h"

#include <filesystem>
#include <stdexcept>

#include "SyntheticScene.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

class QuietApplication : public dx::IApplication {
 public:
  void Terminate() override { terminated_ = true; }
  bool Terminated() const override { return terminated_; }
  void ShowException(const std::exception& e) override { throw std::runtime_error(e.what()); }

 private:
  bool terminated_ = false;
};

// Presents nothing: the composition alone is measured.
class NoDisplay : public dx::IDisplayDevice {
 public:
  void Open(int, int, int, bool) override {}
  bool Lost() override { return false; }
  bool Restore() override { return true; }
  void Present(const dx::Surface16&) override {}
  void Close() override {}
};

class StillClock : public dx::IClock {
 public:
  uint64_t NowMs() override { return 1000; }
};

}  // namespace

struct FormScenes::Window {
  QuietApplication app;
  NoDisplay display;
  StillClock clock;
  std::unique_ptr<shell::TForm1> form;
  std::vector<std::pair<dx::TImageSprite*, double>> animPos;
};

bool FormScenes::PicturesPresent() {
  return fs::exists(fs::path(SCENE_SOURCE_DIR) / "Data1" / "Fon24.bmp");
}

FormScenes::FormScenes(dx::ITextRenderer& text) : text_(text) {}

FormScenes::~FormScenes() = default;

Frame FormScenes::Make(const std::string& name) {
  auto w = std::make_unique<Window>();
  const fs::path previous = fs::current_path();
  fs::current_path(SCENE_SOURCE_DIR);
  w->form = std::make_unique<shell::TForm1>(
      shell::FormServices{w->app, w->display, text_, w->clock, nullptr});
  fs::current_path(previous);
  shell::TForm1& form = *w->form;
  form.DXDraw1.Initialize();

  scene::SceneState& s = form.Scene;
  s.MouseX = 402;
  s.MouseY = 311;
  int lag = 16;
  if (name == "title") {
  } else if (name == "stage0" || name == "stage7") {
    s.ScreenNo = scene::kMainScene;
    s.Stage = name == "stage0" ? 0 : 7;
  } else if (name == "stage4") {
    s.ScreenNo = scene::kMainScene;
    s.Stage = 4;
    lag = 700;  // 3.5 patterns into the animation
  } else {
    throw std::invalid_argument("no frame " + name);
  }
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
  if (s.ScreenNo != scene::kTitleScreen)
    f.Text = ThresholdOverlay(text_, std::to_string(s.Threshold) + "%");
  Window* win = w.get();
  // Steps 4 to 6 of the frame handler, as it takes them.
  f.Ours = [&form] {
    form.DXDraw1.Fill(0);
    form.DXSpriteEngine1.Draw(form.DXDraw1.Surface());
    if (form.Scene.ScreenNo != scene::kTitleScreen) {
      dx::TDirectDrawCanvas& canvas = form.DXDraw1.Canvas();
      canvas.Brush.Style = dx::TBrushStyle::bsClear;
      canvas.Font.Color = dx::clRed;
      canvas.Font.Size = shell::kThresholdFontSize;
      canvas.TextOut(shell::kThresholdTextX, shell::kThresholdTextY,
                     std::to_string(form.Scene.Threshold) + "%");
      canvas.Release();
    }
  };
  f.Handler = [win] {
    for (auto& [image, pos] : win->animPos) image->AnimPos = pos - image->AnimSpeed;
    win->form->DXTimer1Timer(1);
  };
  windows_.push_back(std::move(w));
  return f;
}

shell::TForm1& FormScenes::Form(size_t i) const { return *windows_.at(i)->form; }

const dx::TPictureCollectionItem& FormScenes::LargestPatternItem() const {
  return windows_.front()->form->DXImageList1[16];
}

}  // namespace bench
