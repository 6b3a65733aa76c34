// Writes the README's screenshots as PNG: frames that the real main window
// composes from the repository's pictures on an in-memory display, the way
// the end-to-end tests compose the frames they expect on the screen.
//
//   screenshots <repository root> <output folder>
//
// writes title.png, stage2.png and stage4.png (800x600, 8 bits a channel,
// the 16-bit frame's channels widened as the display widens them).
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// An 8-bit RGB PNG, every row with the Sub filter (the dithered pictures
// pack better so), deflated at the highest level.
std::vector<uint8_t> Png(const dx::Surface16& frame) {
  const int w = frame.Width(), h = frame.Height();
  std::vector<uint8_t> rows;
  rows.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int y = 0; y < h; ++y) {
    rows.push_back(1);
    std::array<uint8_t, 3> left{};
    for (int x = 0; x < w; ++x) {
      const dx::TColor p = dx::FromRGB565(frame.At(x, y));
      const std::array<uint8_t, 3> rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      for (size_t c = 0; c < 3; ++c) rows.push_back(uint8_t(rgb[c] - left[c]));
      left = rgb;
    }
  }
  uLongf size = compressBound(uLong(rows.size()));
  std::vector<uint8_t> deflated(size);
  if (compress2(deflated.data(), &size, rows.data(), uLong(rows.size()), 9) != Z_OK)
    throw std::runtime_error("deflate failed");
  deflated.resize(size);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(w));
  Put32(header, uint32_t(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", deflated);
  Chunk(png, "IEND", {});
  return png;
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
