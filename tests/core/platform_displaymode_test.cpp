// Choice of the full-screen mode from the modes a display offers.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DisplayMode.h"
#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using dx::TDisplayMode;
using Modes = std::vector<TDisplayMode>;

// Checks by table which mode ChooseDisplayMode picks from the modes offered, or that it picks
// none. Together the rows fix an order of preference: the exact size at 16 bits, then a larger 4:3
// mode at 16 bits, then a larger one of another ratio, and only then the other depths. Among equal
// sizes the highest rate wins.
struct ModeCase {
  const char* name;
  Modes offered;
  std::optional<TDisplayMode> want;
};

class DisplayModeChoice : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeChoice, For800x600At16) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(dx::ChooseDisplayMode(c.offered), c.want);
  // The same list is tried with the arguments written out, so a change of the defaults shows up
  // here.
  EXPECT_EQ(dx::ChooseDisplayMode(c.offered, 800, 600, 16), c.want);
}

// The lists are deliberately unsorted, so taking the first match would fail. 1152x864 is 4:3 since
// 1152 * 3 = 864 * 4 = 3456, which is why it beats the smaller 960x600 (2880 against 2400). Size
// comes before rate: 1024x768 at 85 beats 1152x864 at 100. Both sides must be big enough: 1024x599
// and 799x1024 each miss by one pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayModeChoice,
    ::testing::Values(
        ModeCase{"NoModesNone", {}, std::nullopt},
        ModeCase{"Only1024x768At24Taken", {{1024, 768, 24, 60}}, TDisplayMode{1024, 768, 24, 60}},
        ModeCase{"Exact800x600At16",
                 {{640, 480, 16, 60}, {1024, 768, 16, 60}, {800, 600, 16, 60}, {800, 600, 32, 60}},
                 TDisplayMode{800, 600, 16, 60}},
        // A 16-bit mode comes before the exact size at another depth.
        ModeCase{
            "No800x600At16FirstAscending4to3",
            {{1280, 1024, 16, 60}, {1152, 864, 16, 60}, {1024, 768, 16, 60}, {800, 600, 32, 60}},
            TDisplayMode{1024, 768, 16, 60}},
        ModeCase{"FourToThreeBeforeSmallerOtherRatio",
                 {{960, 600, 16, 60}, {1152, 864, 16, 60}, {1280, 720, 16, 60}},
                 TDisplayMode{1152, 864, 16, 60}},
        ModeCase{"SameSizeSeveralRatesHighestTaken",
                 {{800, 600, 16, 56}, {800, 600, 16, 75}, {800, 600, 16, 60}, {800, 600, 16, 0}},
                 TDisplayMode{800, 600, 16, 75}},
        ModeCase{"FallbackSizeSeveralRatesHighestTaken",
                 {{1024, 768, 16, 60}, {1024, 768, 16, 85}, {1152, 864, 16, 100}},
                 TDisplayMode{1024, 768, 16, 85}},
        ModeCase{"No4to3FirstOfAnyRatioByWidthThenHeight",
                 {{1366, 768, 16, 60}, {1280, 800, 16, 60}, {1280, 720, 16, 60}},
                 TDisplayMode{1280, 720, 16, 60}},
        ModeCase{"TooNarrowOrTooLowNotTaken",
                 {{1024, 599, 16, 60}, {799, 1024, 16, 60}, {1024, 600, 16, 60}},
                 TDisplayMode{1024, 600, 16, 60}},
        ModeCase{"OnlySmallerModesNone",
                 {{640, 480, 16, 60}, {320, 240, 16, 60}, {640, 480, 32, 60}},
                 std::nullopt},
        // The display can do 16 bits but not big enough: the other depths are
        // tried rather than giving up.
        ModeCase{"Only16BitSmallerOtherDepthsLarger",
                 {{640, 480, 16, 60}, {1024, 768, 24, 60}, {800, 600, 24, 60}},
                 TDisplayMode{800, 600, 24, 60}},
        ModeCase{"Only16BitSmallerOtherDepthFallback4to3",
                 {{640, 480, 16, 60}, {1280, 720, 32, 60}, {1024, 768, 32, 60}},
                 TDisplayMode{1024, 768, 32, 60}},
        ModeCase{"No16BitExactSizeAtOtherDepth",
                 {{1024, 768, 32, 60}, {800, 600, 32, 60}},
                 TDisplayMode{800, 600, 32, 60}}),
    CaseName());

}  // namespace
