// Writes the frames the page's tests (web/tests) expect the browser to show:
// the real main window on the in-memory display, with the repository's
// pictures, as the native end-to-end tests compose what they expect on the
// screen. One frame for each pattern of a view's animation, 800x600 RGBA,
// each 16-bit pixel widened as the display widens it (FromRGB565).
//
//   expected_frames <repository root> <output folder>
//
// writes <view>.<k>.rgba and views.txt, a line "<view> <frames>" a view;
// and sound-o.s16, what the platform's mixer writes in the first second
// after "o" starts looping out of silence (16-bit samples, left and right,
// little-endian), as the sound stage of "o" starts it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Mixer.h"
#include "platform/Wave.h"
#include "scene/SceneTables.h"
#include "shell/StoredData.h"
#include "support/MemoryForm.h"

namespace {

struct View {
  const char* name;
  int32_t screen, stage, ticks, threshold;
  int x, y;  // the pointer
  // Patterns of the animation running (1: nothing moves); a one-shot
  // animation that has ended holds its last pattern.
  int patterns = 1;
  bool ended = false;
};

using namespace scene;

// The views the page's walk goes through, with the pointer where it clicked.
const View kViews[] = {
    {"title", kTitleScreen, 0, 0, 20, 400, 500},
    {"stage0", kMainScene, kStageStart, 0, 20, 400, 500},
    {"stage0-30", kMainScene, kStageStart, 0, 30, 400, 500},
    {"stage0-at-plate", kMainScene, kStageStart, 0, 20, 615, 555},
    {"door-opens", kMainScene, kStageDoorOpens, kTicksDoorOpens, 20, 615, 555, 5},
    {"pop-up", kMainScene, kStageDoorOpens, kTicksPopUp, 20, 615, 555, 1, true},
    {"pop-up-at-next", kMainScene, kStageDoorOpens, kTicksPopUp, 20, 620, 390, 1, true},
    {"stage2", kMainScene, kStageHub, 0, 20, 620, 390},
    {"stage2-at-o", kMainScene, kStageHub, 0, 20, 395, 200},
    {"stage4", kMainScene, kStageSoundO, 0, 20, 395, 200, 6},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <repository root> <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  std::ofstream index(out / "views.txt");
  for (const View& v : kViews) {
    std::vector<int> frames;
    if (v.ended) {
      frames.push_back(100);  // 1.6 s: every one-shot animation is over
    } else {
      // The first frame only sets the speed; each one after it moves 0.08
      // of a pattern, so these land in the middle of pattern k.
      for (int k = 0; k < v.patterns; ++k) frames.push_back(7 + k * 25 / 2);
    }
    testing_support::MemoryForm composed(argv[1]);
    if (!composed.app.boxes.empty()) {
      std::fprintf(stderr, "%s\n", composed.app.boxes.front().c_str());
      return 1;
    }
    const auto kept = composed.Frames(
        [&](shell::TForm1& f) {
          f.Scene.ScreenNo = v.screen;
          f.Scene.Stage = v.stage;
          f.Scene.Ticks = v.ticks;
          f.Scene.Threshold = v.threshold;
          f.Scene.MouseX = v.x;
          f.Scene.MouseY = v.y;
        },
        frames);
    for (size_t k = 0; k < kept.size(); ++k) {
      std::vector<uint8_t> rgba;
      rgba.reserve(size_t(kept[k].Width()) * size_t(kept[k].Height()) * 4);
      for (int y = 0; y < kept[k].Height(); ++y)
        for (int x = 0; x < kept[k].Width(); ++x) {
          const dx::TColor c = dx::FromRGB565(kept[k].At(x, y));
          rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
        }
      std::ofstream file(out / (std::string(v.name) + "." + std::to_string(k) + ".rgba"),
                         std::ios::binary);
      file.write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
    }
    index << v.name << ' ' << kept.size() << '\n';
  }
  dx::Mixer mixer;
  for (const shell::WaveItemDescription& w : shell::WaveItems())
    mixer.AddSound(dx::ParseWave(w.Wave));
  mixer.PlayLooped(kWaveO);
  std::vector<int16_t> samples(size_t(dx::Mixer::kRate) * 2);
  mixer.Mix(samples.data(), samples.size() / 2);
  std::ofstream sound(out / "sound-o.s16", std::ios::binary);
  for (const int16_t v : samples) sound.put(char(uint16_t(v) & 0xFF)).put(char(uint16_t(v) >> 8));
  return index && sound ? 0 : 1;
}
