// The Debian package as cpack makes it from this build: its dependencies, its
// files, what lintian says of it, and the installed program started from
// another folder under Xvfb.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Runs a command to its end, two minutes at most.
Finished RunFor2Minutes(const std::vector<std::string>& argv) {
  return RunToEnd(argv, {}, "", 120000);
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(made_.Made()); }
  const TempDir made_{"scene-package"};
  const fs::path& tree_ = made_.Path();
};

TEST_F(PackageTest, InstalledPackageStartsFromAnotherFolderAndShowsTheTitle) {
  const fs::path out = tree_ / "out", root = tree_ / "root", elsewhere = tree_ / "elsewhere";
  fs::create_directories(elsewhere);
  const Finished made =
      RunFor2Minutes({"cpack", "--config", std::string(SCENE_BUILD_DIR) + "/CPackConfig.cmake",
                      "-B", out.string()});
  ASSERT_EQ(made.exitCode, std::optional<int>(0)) << made.output;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << made.output;
  EXPECT_EQ(deb.filename(), std::string("project3_") + SCENE_VERSION + "_amd64.deb");

  // The run-time libraries and the font, none of the build's packages.
  const Finished depends = RunFor2Minutes({"dpkg-deb", "-f", deb.string(), "Depends"});
  ASSERT_EQ(depends.exitCode, std::optional<int>(0)) << depends.output;
  for (const char* package :
       {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1", "libstdc++6", "fonts-dejavu-core"})
    EXPECT_NE(depends.output.find(package), std::string::npos)
        << package << " missing from " << depends.output;
  EXPECT_EQ(depends.output.find("-dev"), std::string::npos) << depends.output;

  const Finished unpacked = RunFor2Minutes({"dpkg", "-x", deb.string(), root.string()});
  ASSERT_EQ(unpacked.exitCode, std::optional<int>(0)) << unpacked.output;
  // Debian's own check of a package: no error and no warning. Its notes
  // (I:, N:) and its word about running as root are not counted.
  const Finished lintian = RunFor2Minutes({"lintian", "--info", deb.string()});
  std::string flagged;
  std::istringstream lines(lintian.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) flagged += line + "\n";
  EXPECT_EQ(flagged, "") << lintian.output;
  EXPECT_EQ(lintian.exitCode, std::optional<int>(0)) << lintian.output;
  const Finished section = RunFor2Minutes({"dpkg-deb", "-f", deb.string(), "Section"});
  EXPECT_EQ(section.output, "games\n");

  const fs::path usr = root / "usr";
  // A game of Debian's, in /usr/games; its pictures are in
  // ../share/project3/Data1 from there as from bin/.
  const fs::path program = usr / "games" / "Project3";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_FALSE(fs::exists(usr / "bin"));
  for (const char* doc : {"share/doc/project3/copyright", "share/doc/project3/changelog.gz",
                          "share/man/man6/Project3.6.gz"})
    EXPECT_TRUE(fs::exists(usr / doc)) << doc;
  // The manual page as man reads it, without a word from groff.
  const Finished page =
      RunFor2Minutes({"sh", "-c", "man --warnings -l \"$0\" 2>&1 >/dev/null",
                      (usr / "share" / "man" / "man6" / "Project3.6.gz").string()});
  EXPECT_EQ(page.exitCode, std::optional<int>(0)) << page.output;
  EXPECT_EQ(page.output, "");
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SCENE_SOURCE_DIR) / "Data1")) {
    EXPECT_TRUE(fs::exists(usr / "share" / "project3" / "Data1" / entry.path().filename()))
        << entry.path().filename();
    ++pictures;
  }
  EXPECT_EQ(pictures, 19);
  // The icon the desktop entry names, at every size of the icon theme, each
  // a PNG of its size as an independent reader sees it.
  const fs::path desktop = usr / "share" / "applications" / "project3.desktop";
  std::ifstream entry(desktop);
  std::string line, icon;
  while (std::getline(entry, line))
    if (line.rfind("Icon=", 0) == 0) icon = line.substr(5);
  EXPECT_EQ(icon, "project3");
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const fs::path png = usr / "share" / "icons" / "hicolor" / dim / "apps" / (icon + ".png");
    ASSERT_TRUE(fs::exists(png)) << png;
    const Finished read = RunFor2Minutes(
        {"identify", "-regard-warnings", "-format", "%m %w %h %[channels]", png.string()});
    EXPECT_EQ(read.exitCode, std::optional<int>(0)) << read.output;
    EXPECT_EQ(read.output, "PNG " + std::to_string(size) + " " + std::to_string(size) + " srgba")
        << png;
  }
  const fs::path metainfo = usr / "share" / "metainfo" / "org.project3.Project3.metainfo.xml";
  const Finished entryValid = RunFor2Minutes({"desktop-file-validate", desktop.string()});
  EXPECT_EQ(entryValid.exitCode, std::optional<int>(0)) << entryValid.output;
  EXPECT_EQ(entryValid.output, "");
  const Finished metainfoValid =
      RunFor2Minutes({"appstreamcli", "validate", "--no-net", metainfo.string()});
  EXPECT_EQ(metainfoValid.exitCode, std::optional<int>(0)) << metainfoValid.output;

  // From a folder without pictures, the installed program finds its own.
  Program p("800x600x16", elsewhere.string(), {}, {program.string()});
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  Xvfb::Shot shot;
  EXPECT_TRUE(p.WaitForTitle(&shot)) << SaveShot(shot, "installed-title");
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "a box";
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  EXPECT_EQ(p.Output(), "");
}

}  // namespace
