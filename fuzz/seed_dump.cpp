// Writes the test suite's sample bitmaps into a folder, one file each, as
// seeds for the fuzzer: bitmap_seeds <folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/BmpFixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const testing_support::Sample& s : testing_support::Samples()) {
    std::ofstream out(dir / (s.name + ".bmp"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.file.data()), std::streamsize(s.file.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", s.name.c_str());
      return 1;
    }
  }
  return 0;
}
