// The real program's memory for its pictures: at the title, and with every
// picture replaced by the largest one the reader takes, under an address
// space limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "sprites/SpriteTables.h"
#include "support/BmpFixtures.h"
#include "support/NamedCases.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The scene's own pictures, 6.0 M pixels, each kept once in 16 bits.
TEST(PictureMemoryTest, PeakAtTheTitleIsWithin40MB) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's own memory is not the program's";
  Program p;
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  const long peak = p.PeakRssKb();
  std::cout << "peak at the title: " << peak << " kB, start-up CPU " << p.CpuSeconds() << " s\n";
  EXPECT_LT(peak, 40 * 1024) << "kB at the peak";
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// 1 GiB of address space: under AddressSanitizer, which reserves terabytes
// for itself, the program runs without it.
std::vector<std::string> UnderTheLimit() {
  if (kAddressSanitizer) return {SCENE_PROGRAM};
  return {"prlimit", "--as=" + std::to_string(1L << 30), "--", SCENE_PROGRAM};
}

struct HugeCase {
  const char* name;
  const char* leftOut;  // a file of Data1 taken away, or none
  const char* message;  // the one box
};

using testing_support::PrintTo;

// Data1 with every picture 16384 by 1024 (RLE4, 135 KB each): the first
// three fit the budget over all pictures, the fourth, the close button,
// would cross it. Without it, start-up stops there at the missing file;
// without a later one, still at the close button.
class HugePicturesTest : public ::testing::TestWithParam<HugeCase> {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "Data1");
    const std::vector<uint8_t> huge = LargestRle4Picture();
    for (const sprites::ImageItemData& d : sprites::kImageItems) {
      if (d.File == nullptr) continue;
      const std::string name = std::string(d.File).substr(std::strlen("Data1\\"));
      if (GetParam().leftOut != nullptr && name == GetParam().leftOut) continue;
      std::ofstream(dir_ / "Data1" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    }
  }
  const TempDir dir_{"scene-huge"};
};

TEST_P(HugePicturesTest, OneBoxAtTheCrossingFileThenABlackScreenAndEscEndsWithZero) {
  const HugeCase& c = GetParam();
  // Without video the box's text goes to standard error; the pictures are
  // read before the window is made.
  {
    Program p("800x600x16", dir_.String(), {"SDL_VIDEODRIVER=nosuchdriver"}, UnderTheLimit());
    ASSERT_FALSE(p.X().Display().empty());
    EXPECT_EQ(p.WaitExit(20000), std::optional<int>(1));
    EXPECT_EQ(p.Output().rfind(std::string("Project3: ") + c.message + "\n", 0), 0u) << p.Output();
  }
  Program p("800x600x16", dir_.String(), {}, UnderTheLimit());
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow("Project3", 20000)) << p.Output();
  EXPECT_EQ(p.X().VisibleWindows("Project3").size(), 1u);
  const long peak = p.PeakRssKb();
  std::cout << "peak: " << peak << " kB, start-up CPU " << p.CpuSeconds() << " s\n";
  // What the image list may keep is 256 MiB at most; here it is 224 MiB.
  EXPECT_LT(peak, (kAddressSanitizer ? 1024 : 400) * 1024) << "kB at the peak";

  ASSERT_TRUE(p.DismissBox());
  ASSERT_TRUE(p.WaitForWindow("Form1"));
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "a second box";
  // No sprite was made: the screen stays black.
  Xvfb::Shot black;
  EXPECT_TRUE(p.WaitForShot(black, [](const Xvfb::Shot& s) {
    for (int y = 0; y < 600; y += 3)
      for (int x = 0; x < 800; x += 3)
        if (s.At(x, y) != 0) return false;
    return true;
  })) << SaveShot(black, "huge-pictures");
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Folders, HugePicturesTest,
                         ::testing::Values(HugeCase{"All", nullptr, "Bitmap image is not valid."},
                                           HugeCase{"WithoutTheCrossingFile", "Close1.bmp",
                                                    "Cannot open file Data1\\Close1.bmp."},
                                           HugeCase{"WithoutTheFileAfterIt", "Start3.bmp",
                                                    "Bitmap image is not valid."}),
                         CaseName());

}  // namespace
