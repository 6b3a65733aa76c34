// Where the scene shows on screens of other sizes, how pointer positions map
// onto it, and the scaler: sharp at whole factors, even at the others, the
// same in parts as in whole, and against a plain reference of its rule.
#include "platform/Scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "support/NamedCases.h"

namespace {

using dx::TPoint;
using dx::TRect;
using dx::TScaler;
using dx::TSceneView;
using testing_support::CaseName;
using testing_support::PrintTo;

struct ViewCase {
  const char* name;
  int screenWidth, screenHeight;
  TRect shown;
};

class SceneViewTest : public ::testing::TestWithParam<ViewCase> {};

// The largest 4:3 rectangle that fits, centred.
TEST_P(SceneViewTest, ShowsTheSceneInTheLargestRectangleOfItsShapeCentred) {
  const ViewCase& c = GetParam();
  const TSceneView view(800, 600, c.screenWidth, c.screenHeight);
  EXPECT_EQ(view.Shown(), c.shown);
  EXPECT_EQ(view.Unscaled(), c.shown.Width() == 800 && c.shown.Height() == 600);
  EXPECT_EQ(c.shown.Width() * 3, c.shown.Height() * 4) << "the shape is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SceneViewTest,
    ::testing::Values(ViewCase{"Own800x600", 800, 600, {0, 0, 800, 600}},
                      ViewCase{"Wide1920x1080", 1920, 1080, {240, 0, 1680, 1080}},
                      ViewCase{"Same1024x768", 1024, 768, {0, 0, 1024, 768}},
                      ViewCase{"Laptop1366x768", 1366, 768, {171, 0, 1195, 768}},
                      ViewCase{"Tall1280x1024", 1280, 1024, {0, 32, 1280, 992}},
                      ViewCase{"Uhd3840x2160", 3840, 2160, {480, 0, 3360, 2160}},
                      ViewCase{"Smaller640x480", 640, 480, {0, 0, 640, 480}},
                      ViewCase{"OneMore801x601", 801, 601, {0, 0, 800, 600}}),
    CaseName());

struct PointCase {
  const char* name;
  int screenWidth, screenHeight;
  int x, y;
  std::optional<TPoint> scene;
};

class ToSceneTest : public ::testing::TestWithParam<PointCase> {};

// Positions on the scene's rectangle map onto its pixels, its first and last
// included; the bars around it and beyond the screen map to nothing.
TEST_P(ToSceneTest, MapsScreenPositionsOntoTheScene) {
  const PointCase& c = GetParam();
  const TSceneView view(800, 600, c.screenWidth, c.screenHeight);
  EXPECT_EQ(view.ToScene(c.x, c.y), c.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ToSceneTest,
    ::testing::Values(PointCase{"UnscaledTopLeft", 800, 600, 0, 0, TPoint{0, 0}},
                      PointCase{"UnscaledBottomRight", 800, 600, 799, 599, TPoint{799, 599}},
                      PointCase{"UnscaledJustRight", 800, 600, 800, 0, std::nullopt},
                      PointCase{"UnscaledJustBelow", 800, 600, 0, 600, std::nullopt},
                      PointCase{"UnscaledNegative", 800, 600, -1, 5, std::nullopt},
                      PointCase{"WideLeftEdge", 1920, 1080, 240, 0, TPoint{0, 0}},
                      PointCase{"WideLeftBar", 1920, 1080, 239, 0, std::nullopt},
                      PointCase{"WideLeftBarCorner", 1920, 1080, 0, 0, std::nullopt},
                      PointCase{"WideRightEdge", 1920, 1080, 1679, 1079, TPoint{799, 599}},
                      PointCase{"WideRightBar", 1920, 1080, 1680, 10, std::nullopt},
                      PointCase{"WideRightBarCorner", 1920, 1080, 1919, 0, std::nullopt},
                      PointCase{"WideMiddle", 1920, 1080, 960, 540, TPoint{400, 300}},
                      PointCase{"WideStartButton", 1920, 1080, 240 + 720, 900, TPoint{400, 500}},
                      PointCase{"WideBelow", 1920, 1080, 960, 1080, std::nullopt},
                      PointCase{"TallTopBar", 1280, 1024, 640, 31, std::nullopt},
                      PointCase{"TallTopEdge", 1280, 1024, 640, 32, TPoint{400, 0}},
                      PointCase{"TallBottomEdge", 1280, 1024, 640, 991, TPoint{400, 599}},
                      PointCase{"TallBottomBar", 1280, 1024, 640, 992, std::nullopt},
                      PointCase{"Same1024Corner", 1024, 768, 1023, 767, TPoint{799, 599}}),
    CaseName());

// ---------------------------------------------------------------------------
// The scaler

std::vector<uint32_t> RandomPixels(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> p(size_t(width) * size_t(height));
  for (uint32_t& v : p) v = random() & 0x00FFFFFFu;
  return p;
}

std::vector<uint32_t> ScaleAll(const TScaler& s, const std::vector<uint32_t>& src, int srcWidth) {
  std::vector<uint32_t> out(size_t(s.DestWidth()) * size_t(s.DestHeight()), 0xDEADBEEF);
  s.Scale({0, 0, s.DestWidth(), s.DestHeight()}, src.data(), size_t(srcWidth), out.data(),
          size_t(s.DestWidth()));
  return out;
}

// At a whole factor each scene pixel becomes a square of that many pixels,
// with nothing blended.
TEST(ScalerTest, WholeFactorsRepeatEachPixelWithoutBlending) {
  for (const int k : {1, 2, 3, 4}) {
    SCOPED_TRACE(k);
    const auto src = RandomPixels(40, 30, 1);
    const TScaler s(40, 30, 40 * k, 30 * k);
    const auto out = ScaleAll(s, src, 40);
    for (int y = 0; y < 30 * k; ++y)
      for (int x = 0; x < 40 * k; ++x)
        ASSERT_EQ(out[size_t(y) * size_t(40 * k) + size_t(x)],
                  src[size_t(y / k) * 40 + size_t(x / k)])
            << x << "," << y;
  }
}

// The rule written out plainly, per channel in real numbers: nearest
// neighbour to the whole factor k below, then linear to the final size.
double ReferenceChannel(const std::vector<uint32_t>& src, int srcWidth, int srcHeight,
                        int destWidth, int destHeight, int x, int y, int shift) {
  const auto position = [](int d, int source, int dest) {
    const int k = std::max(1, dest / source);
    const double m = double(source) * k;
    const double u = (d + 0.5) * m / dest - 0.5;
    const double i0 = std::floor(u);
    const auto at = [&](double i) { return int(std::clamp(i, 0.0, m - 1)) / k; };
    return std::tuple<int, int, double>{at(i0), at(i0 + 1), u - i0};
  };
  const auto [x0, x1, tx] = position(x, srcWidth, destWidth);
  const auto [y0, y1, ty] = position(y, srcHeight, destHeight);
  const auto c = [&](int sx, int sy) {
    return double((src[size_t(sy) * size_t(srcWidth) + size_t(sx)] >> shift) & 0xFF);
  };
  const double top = c(x0, y0) * (1 - tx) + c(x1, y0) * tx;
  const double bottom = c(x0, y1) * (1 - tx) + c(x1, y1) * tx;
  return top * (1 - ty) + bottom * ty;
}

struct FactorCase {
  const char* name;
  int destWidth, destHeight;
};

class ScalerFactorTest : public ::testing::TestWithParam<FactorCase> {};

// Within two steps of the plain rule in every channel (the weights are in
// 256ths and rounded twice).
TEST_P(ScalerFactorTest, FollowsTheRule) {
  const FactorCase& c = GetParam();
  const int sw = 80, sh = 60;
  const auto src = RandomPixels(sw, sh, 2);
  const TScaler s(sw, sh, c.destWidth, c.destHeight);
  const auto out = ScaleAll(s, src, sw);
  int worst = 0;
  for (int y = 0; y < c.destHeight; ++y)
    for (int x = 0; x < c.destWidth; ++x)
      for (const int shift : {0, 8, 16}) {
        const double want = ReferenceChannel(src, sw, sh, c.destWidth, c.destHeight, x, y, shift);
        const int got = int((out[size_t(y) * size_t(c.destWidth) + size_t(x)] >> shift) & 0xFF);
        worst = std::max(worst, int(std::lround(std::abs(got - want))));
      }
  EXPECT_LE(worst, 2);
}

// Scaled up, no scene column comes out wider than another: the share of the
// destination each makes up is the factor within 15 % (linear sampling at a
// factor that is no whole number gives some columns a little more than
// others; nearest neighbour alone makes some one pixel wide and others two at
// 1.8, 44 % off), and the columns each shows unblended differ by one at most.
class ScalerUpTest : public ScalerFactorTest {};

TEST_P(ScalerUpTest, NoColumnComesOutWiderThanAnother) {
  const FactorCase& c = GetParam();
  const int sw = 80, sh = 60;
  const TScaler s(sw, sh, c.destWidth, c.destHeight);
  std::vector<double> share(size_t(sw), 0);
  std::vector<int> pure(size_t(sw), 0);
  for (int x = 0; x < c.destWidth; ++x) {
    const TScaler::Tap& t = s.Column(x);
    share[size_t(t.a)] += 1 - t.weight / 256.0;
    share[size_t(t.b)] += t.weight / 256.0;
    pure[size_t(t.a)] += t.weight == 0;
  }
  const double factor = double(c.destWidth) / sw;
  // The first and last columns hold the edges, where nothing lies beyond.
  const auto [fewest, most] = std::minmax_element(pure.begin() + 1, pure.end() - 1);
  EXPECT_LE(*most - *fewest, 1);
  for (int x = 1; x + 1 < sw; ++x)
    EXPECT_NEAR(share[size_t(x)], factor, 0.15 * factor) << "column " << x;
}

// A part scaled alone equals the same part of the whole.
TEST_P(ScalerFactorTest, APartIsTheSameAsInTheWhole) {
  const FactorCase& c = GetParam();
  const auto src = RandomPixels(80, 60, 3);
  const TScaler s(80, 60, c.destWidth, c.destHeight);
  const auto whole = ScaleAll(s, src, 80);
  std::mt19937 random(4);
  for (int i = 0; i < 20; ++i) {
    const int l = int(random() % unsigned(c.destWidth)), t = int(random() % unsigned(c.destHeight));
    const TRect part{l, t, l + 1 + int(random() % unsigned(c.destWidth - l)),
                     t + 1 + int(random() % unsigned(c.destHeight - t))};
    std::vector<uint32_t> out(whole.size(), 0xDEADBEEF);
    s.Scale(part, src.data(), 80, out.data(), size_t(c.destWidth));
    for (int y = 0; y < c.destHeight; ++y)
      for (int x = 0; x < c.destWidth; ++x) {
        const size_t at = size_t(y) * size_t(c.destWidth) + size_t(x);
        const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
        ASSERT_EQ(out[at], inside ? whole[at] : 0xDEADBEEF) << x << "," << y;
      }
  }
}

// A change of the source changes the destination only inside its reach, and
// a destination rectangle reads only inside what Reads says.
TEST_P(ScalerFactorTest, ChangesStayWithinTheirReach) {
  const FactorCase& c = GetParam();
  auto src = RandomPixels(80, 60, 5);
  const TScaler s(80, 60, c.destWidth, c.destHeight);
  const auto before = ScaleAll(s, src, 80);
  std::mt19937 random(6);
  for (int i = 0; i < 20; ++i) {
    const int l = int(random() % 80), t = int(random() % 60);
    const TRect changed{l, t, l + 1 + int(random() % unsigned(80 - l)),
                        t + 1 + int(random() % unsigned(60 - t))};
    auto other = src;
    for (int y = changed.Top; y < changed.Bottom; ++y)
      for (int x = changed.Left; x < changed.Right; ++x)
        other[size_t(y) * 80 + size_t(x)] ^= 0x00808080u;
    const auto after = ScaleAll(s, other, 80);
    const TRect reach = s.Reach(changed);
    for (int y = 0; y < c.destHeight; ++y)
      for (int x = 0; x < c.destWidth; ++x) {
        const size_t at = size_t(y) * size_t(c.destWidth) + size_t(x);
        if (x < reach.Left || x >= reach.Right || y < reach.Top || y >= reach.Bottom) {
          ASSERT_EQ(after[at], before[at]) << x << "," << y << " lies outside the reach";
        }
      }
    const TRect reads = s.Reads(reach);
    EXPECT_LE(reads.Left, changed.Left);
    EXPECT_GE(reads.Right, changed.Right);
    EXPECT_LE(reads.Top, changed.Top);
    EXPECT_GE(reads.Bottom, changed.Bottom);
  }
}

const auto kUp = ::testing::Values(
    FactorCase{"OnePointEight", 144, 108}, FactorCase{"OnePointTwoEight", 102, 77},
    FactorCase{"Two", 160, 120}, FactorCase{"ThreePointSix", 288, 216});
INSTANTIATE_TEST_SUITE_P(Factors, ScalerFactorTest, kUp, CaseName());
INSTANTIATE_TEST_SUITE_P(Down, ScalerFactorTest, ::testing::Values(FactorCase{"Smaller", 64, 48}),
                         CaseName());
INSTANTIATE_TEST_SUITE_P(Factors, ScalerUpTest, kUp, CaseName());

// ---------------------------------------------------------------------------
// Every kernel against the rule, pixel for pixel

// The rule in whole numbers, one destination pixel at a time. Destination
// pixel d's centre lies at u = (d + 1/2) m / dest - 1/2 intermediate pixels
// (the source repeated k times, k the whole factor below, m = k source),
// that is n / (2 dest); it blends the intermediate pixel at floor(u) with
// the next, both clamped to the row, the next weighing the rest of u in
// 256ths rounded half up.
struct Sample {
  int a, b;
  uint32_t weight;  // 0 to 256
};

Sample RuleSample(int d, int source, int dest) {
  const int64_t k = std::max(1, dest / source), m = int64_t(source) * k;
  const int64_t den = 2 * int64_t(dest), n = (2 * int64_t(d) + 1) * m - dest;
  const int64_t i0 = n >= 0 ? n / den : -1;  // n > -den
  const auto at = [&](int64_t i) { return int(std::clamp<int64_t>(i, 0, m - 1) / k); };
  return {at(i0), at(i0 + 1), uint32_t(((n - i0 * den) * 256 + den / 2) / den)};
}

// Each of the four channels blended, rounded to nearest.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {
  uint32_t out = 0;
  for (const uint32_t shift : {0u, 8u, 16u, 24u}) {
    const uint32_t c = (((p >> shift) & 0xFF) * (256 - w) + ((q >> shift) & 0xFF) * w + 128) >> 8;
    out |= c << shift;
  }
  return out;
}

// The destination pixels by the rule: each row blended across, then the two
// rows a destination row lies between blended down.
class RuleImage {
 public:
  RuleImage(const std::vector<uint32_t>& src, int srcWidth, int srcHeight, int destWidth,
            int destHeight)
      : src_(src), srcWidth_(srcWidth) {
    for (int x = 0; x < destWidth; ++x) columns_.push_back(RuleSample(x, srcWidth, destWidth));
    for (int y = 0; y < destHeight; ++y) rows_.push_back(RuleSample(y, srcHeight, destHeight));
  }
  uint32_t At(int x, int y) const {
    const Sample& c = columns_[size_t(x)];
    const Sample& r = rows_[size_t(y)];
    const auto across = [&](int row) {
      const uint32_t* s = src_.data() + size_t(row) * size_t(srcWidth_);
      return Mix(s[c.a], s[c.b], c.weight);
    };
    return Mix(across(r.a), across(r.b), r.weight);
  }

 private:
  const std::vector<uint32_t>& src_;
  int srcWidth_;
  std::vector<Sample> columns_, rows_;
};

std::vector<uint32_t> RandomPixels32(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> p(size_t(width) * size_t(height));
  for (uint32_t& v : p) v = uint32_t(random());
  return p;
}

std::vector<dx::ScaleKernel> KernelsHere() {
  std::vector<dx::ScaleKernel> kernels;
  for (const dx::ScaleKernel k :
       {dx::ScaleKernel::Portable, dx::ScaleKernel::Gather, dx::ScaleKernel::FixedPhase})
    if (dx::ScaleKernelRuns(k)) kernels.push_back(k);
  return kernels;
}

struct ScreenCase {
  const char* name;
  int screenWidth, screenHeight;
};

class ScalerKernelTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    const ScreenCase& c = GetParam();
    const TRect shown = TSceneView(800, 600, c.screenWidth, c.screenHeight).Shown();
    width_ = shown.Width();
    height_ = shown.Height();
    rule_.emplace(src_, 800, 600, width_, height_);
  }
  const std::vector<uint32_t> src_ = RandomPixels32(800, 600, 7);
  int width_ = 0, height_ = 0;
  std::optional<RuleImage> rule_;
};

// The scene's whole frame scaled to the screen by each kernel this processor
// runs is the rule's, every pixel of it (frames from 1440x1080 up are
// streamed to memory, the others stored through the caches); where the
// processor runs it, the screen's scaler uses the fixed-phase kernel.
TEST_P(ScalerKernelTest, TheWholeFrameIsTheRulesByEveryKernel) {
  for (const dx::ScaleKernel kernel : KernelsHere()) {
    SCOPED_TRACE(dx::ScaleKernelName(kernel));
    const TScaler s(800, 600, width_, height_, kernel);
    if (kernel == dx::ScaleKernel::FixedPhase && width_ >= 800) {
      EXPECT_EQ(s.Kernel(), kernel);
    }
    // One pixel more a row than the frame: each row starts at another
    // place in the cache line, and the pixel past its end stays as it was.
    const size_t pitch = size_t(width_) + 1;
    std::vector<uint32_t> out(pitch * size_t(height_), 0xDEADBEEF);
    s.Scale({0, 0, width_, height_}, src_.data(), 800, out.data(), pitch);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        ASSERT_EQ(out[size_t(y) * pitch + size_t(x)], rule_->At(x, y)) << x << "," << y;
      ASSERT_EQ(out[size_t(y) * pitch + size_t(width_)], 0xDEADBEEF) << "past row " << y;
    }
  }
}

// Rectangles starting at every phase of the columns' period, in the middle
// and at both edges, one to seventeen columns wide (ending at every phase
// too where the period is short) and about one and two periods, on rows of
// many phases, and blocks starting at each of the first twenty rows: each kernel writes the rule's
// pixels inside and nothing outside.
TEST_P(ScalerKernelTest, RectanglesAtEveryPhaseAreTheRules) {
  const int period = [&] {
    int a = 800, b = width_;
    while (b != 0) a = std::exchange(b, a % b);
    return width_ / a;
  }();
  const int span = std::min(width_, 2 * period + 9);
  std::vector<int> widths;
  for (int w = 1; w <= 17; ++w) widths.push_back(w);
  for (const int w : {period - 1, period, period + 1, period + 8, 2 * period + 9})
    widths.push_back(w);
  std::vector<TRect> parts;
  for (const int from : {0, width_ / 2 - width_ / 2 % period, width_ - span})
    for (int phase = 0; phase < period && from + phase < width_; ++phase)
      for (const int w : widths) {
        if (w < 1 || from + phase + w > width_) continue;
        const int top = (phase * 7 + w) % (height_ - 3);
        parts.push_back({from + phase, top, from + phase + w, top + 1 + (phase + w) % 3});
      }
  // Whole rows at the top and bottom and a block at every row phase.
  parts.push_back({0, 0, width_, 2});
  parts.push_back({0, height_ - 2, width_, height_});
  for (int t = 0; t < 20 && t + 2 < height_; ++t) parts.push_back({5, t, width_ - 5, t + 2});
  std::vector<uint32_t> out(size_t(width_) * size_t(height_), 0xDEADBEEF);
  for (const dx::ScaleKernel kernel : KernelsHere()) {
    SCOPED_TRACE(dx::ScaleKernelName(kernel));
    const TScaler s(800, 600, width_, height_, kernel);
    for (const TRect& part : parts) {
      s.Scale(part, src_.data(), 800, out.data(), size_t(width_));
      // The part and a pixel around it, put back as it was after the check.
      for (int y = std::max(part.Top - 1, 0); y < std::min(part.Bottom + 1, height_); ++y)
        for (int x = std::max(part.Left - 1, 0); x < std::min(part.Right + 1, width_); ++x) {
          uint32_t& p = out[size_t(y) * size_t(width_) + size_t(x)];
          const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
          ASSERT_EQ(p, inside ? rule_->At(x, y) : 0xDEADBEEF)
              << x << "," << y << " of " << part.Left << "," << part.Top << "-" << part.Right << ","
              << part.Bottom;
          p = 0xDEADBEEF;
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerKernelTest,
    ::testing::Values(ScreenCase{"Wide1920x1080", 1920, 1080},
                      ScreenCase{"Uhd3840x2160", 3840, 2160}, ScreenCase{"Same1024x768", 1024, 768},
                      ScreenCase{"Laptop1366x768", 1366, 768},
                      ScreenCase{"Tall1280x1024", 1280, 1024},
                      ScreenCase{"Wide1680x1050", 1680, 1050}, ScreenCase{"Odd1023x767", 1023, 767},
                      ScreenCase{"Odd1004x753", 1004, 753}, ScreenCase{"Odd2999x1999", 2999, 1999},
                      ScreenCase{"Smaller640x480", 640, 480}, ScreenCase{"Tiny99x77", 99, 77}),
    CaseName());

}  // namespace
