// What the desktop reads from the main window to know the program: its class
// (WM_CLASS, which the desktop entry names in StartupWMClass) and its icon
// (_NET_WM_ICON, the installed 64 px icon's pixels), on a bare X server and
// under a window manager, read with xprop from the running program.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "support/Desktops.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using testing_support::PrintTo;

struct WindowManagerCase {
  const char* name;
  bool openbox;
};

class WindowIdentityTest : public ::testing::TestWithParam<WindowManagerCase> {};

// The numbers of a CARDINAL property as xprop prints them with the format
// "32c" and the template "$0+": "NAME=1, 2, 3".
std::vector<uint32_t> Cardinals(const std::string& printed) {
  std::vector<uint32_t> values;
  const size_t at = printed.find('=');
  if (at == std::string::npos) return values;
  std::istringstream in(printed.substr(at + 1));
  for (std::string item; std::getline(in, item, ',');) {
    try {
      values.push_back(uint32_t(std::stoul(item)));
    } catch (...) {
      return {};
    }
  }
  return values;
}

TEST_P(WindowIdentityTest, TheWindowCarriesTheClassOfTheDesktopEntryAndTheInstalledIcon) {
  Xvfb x("800x600x24");
  ASSERT_FALSE(x.Display().empty());
  std::unique_ptr<Openbox> wm;
  if (GetParam().openbox) {
    wm = std::make_unique<Openbox>(x);
    ASSERT_TRUE(wm->Running());
  }
  Program p(x, x.Env());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  const std::vector<std::string> windows = x.VisibleWindows("Form1");
  ASSERT_EQ(windows.size(), 1u);

  EXPECT_EQ(RunCapture({"xprop", "-id", windows[0], "WM_CLASS"}, x.Env()),
            "WM_CLASS(STRING) = \"project3\", \"project3\"\n");
  std::ifstream entry(std::string(SCENE_SOURCE_DIR) + "/data/project3.desktop");
  std::string line, startupClass;
  while (std::getline(entry, line))
    if (line.rfind("StartupWMClass=", 0) == 0) startupClass = line.substr(15);
  EXPECT_EQ(startupClass, "project3");

  // Width, height, then ARGB pixels row by row, against the installed icon
  // as ImageMagick reads it.
  const std::vector<uint32_t> icon =
      Cardinals(RunCapture({"xprop", "-id", windows[0], "-notype", "-f", "_NET_WM_ICON", "32c",
                            "=$0+\\n", "_NET_WM_ICON"},
                           x.Env()));
  ASSERT_EQ(icon.size(), 2u + 64 * 64);
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  const std::string rgba =
      RunCapture({"convert", std::string(SCENE_SOURCE_DIR) + "/data/icons/64x64/project3.png",
                  "-depth", "8", "rgba:-"});
  ASSERT_EQ(rgba.size(), 64u * 64 * 4);
  int different = 0;
  for (size_t i = 0; i < 64 * 64; ++i) {
    const auto* px = reinterpret_cast<const uint8_t*>(rgba.data()) + i * 4;
    const uint32_t argb =
        uint32_t(px[3]) << 24 | uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
    different += icon[2 + i] != argb;
  }
  EXPECT_EQ(different, 0);

  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowIdentityTest,
                         ::testing::Values(WindowManagerCase{"BareServer", false},
                                           WindowManagerCase{"Openbox", true}),
                         CaseName());

}  // namespace
