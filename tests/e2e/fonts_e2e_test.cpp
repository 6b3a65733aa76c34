// The threshold and the error box under fontconfig configurations of the
// test's own (FONTCONFIG_FILE): with only DejaVu Sans, with only a dingbat
// face (URW's D050000L, whose answer to "sans-serif" drew a plug, a pencil
// and a telephone for "20%"), and with no font at all. The text is always
// letters: the program names the face it chose, and its pixels are those of
// the frame composed in memory with that same face.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "platform/sdl/SdlText.h"
#include "support/Desktops.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
using testing_support::PrintTo;
namespace fs = std::filesystem;

const dx::TRect kThresholdText{700, 0, 800, 40};
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDingbats = "/usr/share/fonts/opentype/urw-base35/D050000L.otf";

// A fontconfig configuration that knows only the fonts linked into a folder
// of its own, with its cache beside them; set in this process too while it
// lives, so that the frames composed here find the same faces.
class FontSetting {
 public:
  FontSetting(const TempDir& dir, const std::vector<std::string>& fonts)
      : file_((dir / "fonts.conf").string()) {
    const fs::path folder = dir / "fonts";
    fs::create_directories(folder);
    for (const std::string& font : fonts)
      fs::create_symlink(font, folder / fs::path(font).filename());
    std::ofstream(file_) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                         << "<fontconfig>\n  <dir>" << folder.string() << "</dir>\n  <cachedir>"
                         << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    setenv("FONTCONFIG_FILE", file_.c_str(), 1);
  }
  ~FontSetting() { unsetenv("FONTCONFIG_FILE"); }
  std::string Env() const { return "FONTCONFIG_FILE=" + file_; }

 private:
  std::string file_;
};

// Every window test also runs under a window manager: an Xvfb of its own,
// bare or with openbox managing it.
struct Desktop {
  explicit Desktop(bool openbox) {
    if (openbox && !x.Display().empty()) wm = std::make_unique<Openbox>(x);
  }
  bool Ready() const { return !x.Display().empty() && (!wm || wm->Running()); }
  Xvfb x{"800x600x16"};
  std::unique_ptr<Openbox> wm;
};

struct FontCase {
  const char* name;
  std::vector<std::string> fonts;
  const char* face;  // what the program says it writes in
};

class ThresholdFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(ThresholdFontTest, TheThresholdIsWrittenInAFaceWithItsCharacters) {
  const FontCase& c = GetParam();
  for (const std::string& font : c.fonts)
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed (scripts/deps.sh --test)";
  const TempDir dir("scene-fonts");
  ASSERT_TRUE(dir.Made());
  const FontSetting setting(dir, c.fonts);

  // The face this configuration gives: never the dingbats.
  dx::SdlTextRenderer chooser;
  const std::string face = chooser.FaceName();
  EXPECT_NE(face.find(c.face), std::string::npos) << face;
  EXPECT_EQ(face.find("D050000L"), std::string::npos) << face;

  const dx::Surface16 expected = ExpectedFrame(InMainScene);
  int red = 0;
  for (int y = kThresholdText.Top; y < kThresholdText.Bottom; ++y)
    for (int x = kThresholdText.Left; x < kThresholdText.Right; ++x)
      red += expected.At(x, y) == dx::ToRGB565(dx::clRed);
  EXPECT_GT(red, 60) << "the digits and the percent sign";

  for (const bool openbox : {false, true}) {
    SCOPED_TRACE(openbox ? "under openbox" : "on a bare X server");
    Desktop desktop(openbox);
    ASSERT_TRUE(desktop.Ready());
    Program p(desktop.x, {"DISPLAY=" + desktop.x.Display(), setting.Env()});
    ASSERT_TRUE(p.WaitForWindow()) << p.Output();
    ASSERT_TRUE(p.WaitForTitle()) << p.Output();
    p.ClickAt(400, 500);
    Xvfb::Shot shot;
    EXPECT_TRUE(p.WaitForShot(shot, [&](const Xvfb::Shot& s) {
      return Differences(expected, s, kThresholdText) == 0;
    })) << SaveShot(shot, std::string("threshold-") + c.name);
    p.Key("Escape");
    EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
    // One line, naming the face it chose, since it is not "MS Sans Serif".
    EXPECT_EQ(p.Output(),
              "No \"MS Sans Serif\" face has the characters 0123456789%; the text is "
              "written in " +
                  face + ".\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ThresholdFontTest,
    ::testing::Values(FontCase{"OnlyDejaVuSans", {kDejaVuSans}, "DejaVu Sans (/"},
                      FontCase{"OnlyDingbats", {kDingbats}, "the face built into the program"},
                      FontCase{"NoFontAtAll", {}, "the face built into the program"}),
    CaseName());

// Where the pixels of `text` in the built-in face at `scale`, `ink` on
// `paper`, lie in the screenshot's rectangle: the top left corner of its
// cell, or nothing. The rows of the glyphs are compared, not the empty rows
// of the cell above and below them.
std::optional<std::pair<int, int>> Find(const Xvfb::Shot& shot, const dx::TRect& within,
                                        const std::string& text, int scale, uint32_t ink,
                                        uint32_t paper) {
  const dx::BuiltInFace& face = dx::ProgramFace();
  const int w = dx::BuiltInFace::Width(text, scale), h = dx::BuiltInFace::Height(scale);
  for (int y = within.Top; y + h <= within.Bottom; ++y)
    for (int x = within.Left; x + w <= within.Right; ++x) {
      bool same = true;
      for (int row = 2 * scale; row < h - 2 * scale && same; ++row)
        for (int col = 0; col < w && same; ++col)
          same = dx::ToRGB565(shot.At(x + col, y + row)) ==
                 dx::ToRGB565(face.Ink(text, scale, col, row) ? ink : paper);
      if (same) return std::pair{x, y};
    }
  return std::nullopt;
}

// The box of a missing picture, C1.bmp, read back from the screen: its
// caption, its message and its button in the built-in face.
void ReadsTheBoxWithoutFonts(Program& p) {
  ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
  const std::string message = "Cannot open file Data1\\C1.bmp.";
  ASSERT_TRUE(WaitFor(5000, [&] { return p.Output() == "Project3: " + message + "\n"; }))
      << p.Output();
  const std::vector<std::string> boxes = p.X().VisibleWindows("Project3");
  ASSERT_EQ(boxes.size(), 1u);
  const std::string geometry =
      RunCapture({"xdotool", "getwindowgeometry", "--shell", boxes[0]}, p.X().Env());
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(
      std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &x, &y, &w, &h), 4)
      << geometry;
  // The caption bar is 24 pixels high below the frame; the cell of its
  // caption reaches below it with its empty rows.
  const dx::TRect title{x, y, x + w, y + 30}, body{x, y + 25, x + w, y + h};
  Xvfb::Shot shot;
  std::optional<std::pair<int, int>> caption, text, ok;
  EXPECT_TRUE(p.WaitForShot(shot,
                            [&](const Xvfb::Shot& s) {
                              caption = Find(s, title, "Project3", 2, 0xFFFFFF, 0x28468C);
                              text = Find(s, body, message, 2, 0x000000, 0xECECEC);
                              ok = Find(s, body, "OK", 2, 0x000000, 0xFAFAFA);
                              return caption && text && ok;
                            }))
      << "caption " << caption.has_value() << ", message " << text.has_value() << ", OK "
      << ok.has_value() << "; " << SaveShot(shot, "box-without-fonts");
  ASSERT_TRUE(p.DismissBox());
  ASSERT_TRUE(p.WaitForWindow("Form1"));
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// With no font at all, a missing picture's box shows its caption and its
// message in the built-in face, and the message goes to standard error too.
TEST(ErrorBoxFontTest, WithoutAnyFontTheBoxWritesInTheBuiltInFaceAndToStandardError) {
  const TempDir dir("scene-nofont-box");
  ASSERT_TRUE(dir.Made());
  CopyData1(dir.Path(), "C1.bmp");
  const FontSetting setting(dir, {});
  for (const bool openbox : {false, true}) {
    SCOPED_TRACE(openbox ? "under openbox" : "on a bare X server");
    Desktop desktop(openbox);
    ASSERT_TRUE(desktop.Ready());
    Program p(desktop.x, {"DISPLAY=" + desktop.x.Display(), setting.Env()}, dir.String());
    ReadsTheBoxWithoutFonts(p);
  }
}

}  // namespace
