// Writes the README's screenshots as PNG: frames that the real main window
// composes from the repository's pictures on an in-memory display, the way
// the end-to-end tests compose the frames they expect on the screen.
//
//   screenshots <repository root> <output folder>
//
// writes title.png, stage2.png and stage4.png (800x600, 8 bits a channel,
// the 16-bit frame's channels widened as the display widens them), with the
// generator's PNG writer: stored, not deflated, so that no compressor is
// needed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assets/Png.h"
#include "platform/Surface16.h"
#include "scene/SceneState.h"
#include "shell/Unit3.h"
#include "support/MemoryForm.h"

namespace {

namespace fs = std::filesystem;

struct Screenshot {
  const char* file;
  std::function<void(scene::SceneState&)> setup;
  int frames;  // of 16 ms, so that animations have moved on
};

// The main window as the program builds it, with its pictures from `root`,
// after `frames` frames of the scene state `setup` makes.
dx::Surface16 Compose(const fs::path& root, const Screenshot& shot) {
  testing_support::MemoryForm composed(root);
  if (!composed.app.boxes.empty()) throw std::runtime_error(composed.app.boxes.front());
  return composed.Frames([&](shell::TForm1& form) { shot.setup(form.Scene); }, {shot.frames})[0];
}

// The frame as 8-bit RGBA, every pixel opaque, in the generator's PNG.
std::vector<uint8_t> Png(const dx::Surface16& frame) {
  assets::RgbaImage im{frame.Width(), frame.Height(), {}};
  im.px.reserve(size_t(im.w) * size_t(im.h));
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const dx::TColor p = dx::FromRGB565(frame.At(x, y));
      im.px.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    }
  return assets::EncodePng(im);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <repository root> <output folder>\n", argv[0]);
    return 2;
  }
  using namespace scene;
  const Screenshot shots[] = {
      // The cursor on the start button.
      {"title.png",
       [](SceneState& s) {
         s.MouseX = 420;
         s.MouseY = 495;
       },
       2},
      // The stage the sound stages lead back to, the cursor on the "O" sign.
      {"stage2.png",
       [](SceneState& s) {
         s.ScreenNo = kMainScene;
         s.Stage = kStageHub;
         s.MouseX = 395;
         s.MouseY = 200;
       },
       2},
      // "o" playing, its picture animating, the threshold in the corner.
      {"stage4.png",
       [](SceneState& s) {
         s.ScreenNo = kMainScene;
         s.Stage = kStageSoundO;
         s.SoundMode = kLoopO;
         s.MouseX = 560;
         s.MouseY = 300;
       },
       40},
  };
  try {
    const fs::path out = argv[2];
    fs::create_directories(out);
    for (const Screenshot& shot : shots) {
      const std::vector<uint8_t> png = Png(Compose(argv[1], shot));
      std::ofstream file(out / shot.file, std::ios::binary);
      file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
      if (!file) throw std::runtime_error("cannot write " + (out / shot.file).string());
      std::printf("%s: %zu bytes\n", (out / shot.file).c_str(), png.size());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshots: %s\n", e.what());
    return 1;
  }
  return 0;
}
