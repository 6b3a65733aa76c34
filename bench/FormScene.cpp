#include "FormScene.h"

#include <filesystem>
#include <stdexcept>

#include "SyntheticScene.h"
#include "shell/FrameHandler.h"
#include "support/FakeClock.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A frame handler that fails ends the benchmark.
class QuietApplication : public dx::IApplication {
 public:
  void Terminate() override {}
  void ShowException(const std::exception& e) override { throw std::runtime_error(e.what()); }
};

}  // namespace

struct FormScenes::Window {
  QuietApplication app;
  NoDisplay display;
  testing_support::FakeClock clock;  // never moved: the benchmark gives the move count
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
  };
  windows_.push_back(std::move(w));
  return f;
}

shell::TForm1& FormScenes::Form(size_t i) const { return *windows_.at(i)->form; }

const dx::TPictureCollectionItem& FormScenes::LargestPatternItem() const {
  return windows_.front()->form->DXImageList1[16];
}

}  // namespace bench
