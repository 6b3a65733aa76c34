// Pictures saved by another program: ImageMagick's `convert` writes palette
// pictures as RLE8 and encodes each row's padding past the width too. The
// reader decodes them to the pixels ImageMagick itself reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "support/Processes.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Rows of bands 16 pixels wide, a stretch of pixels that all differ, and a
// band longer than one run (255); at most 256 colours, so that the palette
// holds them exactly.
std::string Ppm(int w, int h) {
  std::string ppm = "P6 " + std::to_string(w) + " " + std::to_string(h) + " 255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int c = (x / 16 + y) * 40 % 256;
      if (x >= 20 && x < 40) c = (x * 7 + y * 13) % 50 * 5;
      if (x >= 300 && x < 620) c = 17;
      ppm += char(c);
      ppm += char(255 - c);
      ppm += char(c * 3 % 256);
    }
  return ppm;
}

class ImageMagickBitmapTest : public ::testing::TestWithParam<int> {
 protected:
  const TempDir dir_{"scene-imagemagick"};
};

TEST_P(ImageMagickBitmapTest, Rle8DecodesToThePixelsImageMagickReadsBack) {
  const int w = GetParam(), h = 5;
  const std::string in = (dir_ / "in.ppm").string(), out = (dir_ / "out.bmp").string();
  std::ofstream(in, std::ios::binary) << Ppm(w, h);
  const Finished made =
      RunToEnd({"convert", in, "-type", "Palette", "-compress", "RLE", "bmp3:" + out});
  ASSERT_EQ(made.exitCode, std::optional<int>(0)) << made.output;
  std::ifstream file(out, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  ASSERT_GT(bytes.size(), 34u);
  ASSERT_EQ(bytes[30], 1) << "ImageMagick wrote no RLE8";

  const Finished back = RunToEnd({"convert", out, "rgb:-"});
  ASSERT_EQ(back.exitCode, std::optional<int>(0));
  ASSERT_EQ(back.output.size(), size_t(w) * h * 3);
  const dx::TPicture p = dx::DecodeBitmap(bytes);
  ASSERT_EQ(p.Width, w);
  ASSERT_EQ(p.Height, h);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto* rgb = reinterpret_cast<const uint8_t*>(back.output.data()) +
                        (size_t(y) * size_t(w) + size_t(x)) * 3;
      wrong += p.At(x, y) != dx::RGB(rgb[0], rgb[1], rgb[2]);
    }
  EXPECT_EQ(wrong, 0) << "pixels other than ImageMagick's";
}

// Odd widths, whose rows ImageMagick pads with runs, and widths of whole
// words beside them.
INSTANTIATE_TEST_SUITE_P(Widths, ImageMagickBitmapTest,
                         ::testing::Values(96, 97, 98, 99, 100, 101, 800),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Width" + std::to_string(i.param);
                         });

}  // namespace
