// The real program under Xvfb when the first picture of a copy of Data1 is
// something no picture should be: each gives its box at once, within bounded
// memory, and the program goes on until Esc ends it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/Program.h"
#include "support/HostileFiles.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class HostileStartFileTest : public ::testing::TestWithParam<HostileFile> {
 protected:
  void SetUp() override { CopyData1(dir_.Path()); }
  const TempDir dir_{"scene-hostile"};
};

// "Data1\Fon24.bmp", the first picture loaded, is the hostile file. Where it
// still decodes, "Data1\C1.bmp" is gone, so that start-up stops at the next
// file and shows that box.
// How soon the box comes is bench/box_bench's to measure; here only a hang
// would cross the bound.
TEST_P(HostileStartFileTest, GivesItsBoxUnder150MBAndEscEndsWithZero) {
  const HostileFile& h = GetParam();
  if (!h.make(dir_ / "Data1" / "Fon24.bmp")) GTEST_SKIP() << h.name << " cannot be made here";
  if (h.outcome == Outcome::Picture) fs::remove(dir_ / "Data1" / "C1.bmp");

  Program p("800x600x16", dir_.String());
  ASSERT_FALSE(p.X().Display().empty());
  const bool shown =
      WaitFor(20000, [&] { return !p.X().VisibleWindows("Project3").empty() || !p.Running(); });
  ASSERT_TRUE(shown) << "no box";
  ASSERT_TRUE(p.Running()) << p.Output();
  // The box drawn, with its font.
  usleep(300000);
  EXPECT_LT(p.PeakRssKb(), 150 * 1024) << "kB at the peak";

  ASSERT_TRUE(p.DismissBox());
  ASSERT_TRUE(p.WaitForWindow("Form1"));
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "a second box";
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(20000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileStartFileTest, ::testing::ValuesIn(HostileFiles()),
                         CaseName());

}  // namespace
