// Draws the scene's nineteen pictures, synthesises its three looping sounds,
// writes the blank picture and makes the program's icons from the title's
// art, all from fixed numbers.
//
//   make_assets <repository root>                   write Data1/*.bmp, data/* and
//                                                   data/icons/<size>x<size>/project3.png
//   make_assets <repository root> --preview <dir>   also write composed screens (PPM)
//   make_assets <repository root> --check           check what it makes, compare the files
//
// Two runs give the same bytes: there is no clock and no random device, and the
// sine, exponential and arctangent are our own series, so no C library's last
// bit can leak into a pixel or a sample.
//
// Every picture is checked before it is written: no pixel may turn into its
// item's colour key by accident when the display drops the low bits (r>>3,
// g>>2, b>>3); every hot spot must be covered by the picture that marks it on
// the screen and stage where it counts; the main pictures must leave the door
// and the pop-ups visible. Every sound is checked for its exact layout and for
// a seamless loop. Any failure stops the program with exit code 1 before a
// file is touched. --check runs the same checks on what it makes before it
// compares the files with it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "assets/Checks.h"
#include "assets/Files.h"
#include "assets/Font.h"
#include "assets/Icons.h"
#include "assets/Preview.h"
#include "assets/Sounds.h"

using namespace assets;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_assets <repository root> [--preview <dir> | --check]\n");
    return 2;
  }
  std::string root = argv[1];
  std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "--check") {
    CheckFiles(root);
    std::printf("files under %s match and pass the checks\n", root.c_str());
    return 0;
  }
  if (!mode.empty() && (mode != "--preview" || argc < 4)) {
    std::fprintf(stderr, "usage: make_assets <repository root> [--preview <dir> | --check]\n");
    return 2;
  }

  std::vector<Picture> pics = MakePictures();
  CheckPictures(pics);

  std::vector<std::vector<uint8_t>> waves;
  SoundReport reports[scene::kWaveCount];
  for (int i = 0; i < scene::kWaveCount; ++i) waves.push_back(MakeSound(i, reports[i]));

  for (const Picture& p : pics) WriteFile(root + "/Data1/" + p.name, EncodeBmp(p.img));
  WriteFile(root + "/data/Blank.bmp", EncodeBmp(BlankPicture()));
  for (int i = 0; i < scene::kWaveCount; ++i)
    WriteFile(root + "/data/" + kSounds[i].name + ".wav", waves[size_t(i)]);
  const std::vector<IconFile> icons = MakeIcons(pics);
  for (const IconFile& icon : icons) {
    const std::filesystem::path path = root + "/" + icon.path;
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path.string(), EncodePng(icon.img));
  }
  WriteFile(root + "/data/Icon.bmp", EncodeBmpWithAlpha(WindowIcon(icons).img));
  WriteFile(root + "/data/Face.bmp", EncodeBmp(MakeFace()));

  for (const Picture& p : pics) {
    long clear = 0;
    for (const Rgb& c : p.img.px) clear += p.img.key && c == *p.img.key;
    std::printf(
        "%-13s %4dx%-4d %d pattern%s of %dx%d, %s\n", p.name.c_str(), p.img.w, p.img.h,
        p.Patterns(), p.Patterns() == 1 ? " " : "s", p.W(), p.H(),
        p.img.key ? (std::to_string(clear * 100 / long(p.img.px.size())) + "% transparent").c_str()
                  : "opaque");
  }
  for (int i = 0; i < scene::kWaveCount; ++i)
    std::printf(
        "%s.wav: %u data bytes, peak %d, loop seam step L %d R %d (largest step inside %d %d)\n",
        kSounds[i].name, kSounds[i].dataBytes, reports[i].peak, reports[i].seamL, reports[i].seamR,
        reports[i].stepL, reports[i].stepR);
  for (const IconFile& icon : icons)
    std::printf("%s: %dx%d\n", icon.path.c_str(), icon.img.w, icon.img.h);
  std::printf("colour keys, hot spots, door and pop-up visibility, loops: all checks passed\n");
  if (mode == "--preview") WritePreview(pics, argv[3]);
  return 0;
}
