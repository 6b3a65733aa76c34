// Where the real program finds Data1: a copy of it in a tree of the test's
// own, started from a working directory with or without pictures. The
// folders that should lose hold a Data1 with a spoiled Fon24.bmp, so that
// reading from the wrong one shows a box instead of the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/Program.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

enum Holder { kNone, kWorkingDirectory, kBesideTheExecutable, kInstalledFolder };

struct FolderCase {
  const char* name;
  Holder pictures;  // where the real pictures are; the folders after it are spoiled
};

using testing_support::PrintTo;

// root/work (the working directory), root/prefix/bin/Project3 and
// root/prefix/share/project3, as an installed program has them.
class PictureFolderE2eTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(made_.Made());
    root_ = made_.Path();
    working_ = root_ / "work";
    const fs::path bin = root_ / "prefix" / "bin";
    const fs::path installed = root_ / "prefix" / "share" / "project3";
    for (const fs::path& d : {working_, bin, installed}) fs::create_directories(d);
    program_ = bin / "Project3";
    fs::copy_file(SCENE_PROGRAM, program_);
    const fs::path folders[] = {working_, bin, installed};
    const Holder holders[] = {kWorkingDirectory, kBesideTheExecutable, kInstalledFolder};
    for (int i = 0; i < 3; ++i) {
      if (holders[i] == GetParam().pictures)
        fs::copy(fs::path(SCENE_SOURCE_DIR) / "Data1", folders[i] / "Data1");
      else if (holders[i] > GetParam().pictures && GetParam().pictures != kNone)
        Spoil(folders[i] / "Data1");
    }
  }

  static void Spoil(const fs::path& data1) {
    fs::create_directory(data1);
    std::ofstream(data1 / "Fon24.bmp") << "not a bitmap";
  }

  const TempDir made_{"scene-folders"};
  fs::path root_, working_, program_;
};

TEST_P(PictureFolderE2eTest, FirstFolderWithData1GivesTheTitleAndNoneTheBox) {
  const bool found = GetParam().pictures != kNone;
  // Without video every box goes to standard error, so its text can be read:
  // the pictures are read before the window is made.
  {
    Program p("800x600x16", working_.string(), {"SDL_VIDEODRIVER=nosuchdriver"},
              {program_.string()});
    ASSERT_FALSE(p.X().Display().empty());
    // With no display the program ends by itself, with 1.
    EXPECT_EQ(p.WaitExit(5000), std::optional<int>(1));
    EXPECT_EQ(p.Output(),
              std::string(found ? "" : "Project3: Cannot open file Data1\\Fon24.bmp.\n") +
                  "Project3: DDraw.dll not loaded.\nNo X11 or Wayland display could be opened "
                  "(nosuchdriver not available); the scene needs one to run.\n");
  }
  Program p("800x600x16", working_.string(), {}, {program_.string()});
  ASSERT_FALSE(p.X().Display().empty());
  if (found) {
    ASSERT_TRUE(p.WaitForWindow()) << p.Output();
    Xvfb::Shot shot;
    EXPECT_TRUE(p.WaitForTitle(&shot)) << SaveShot(shot, std::string("folder-") + GetParam().name);
    EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "a box";
  } else {
    EXPECT_TRUE(p.WaitForWindow("Project3")) << "no box; " << p.Output();
    ASSERT_TRUE(p.DismissBox());
    // The box comes while the main window is built; Esc reaches it once shown.
    ASSERT_TRUE(p.WaitForWindow("Form1"));
  }
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Folders, PictureFolderE2eTest,
                         ::testing::Values(FolderCase{"WorkingDirectory", kWorkingDirectory},
                                           FolderCase{"BesideTheExecutable", kBesideTheExecutable},
                                           FolderCase{"InstalledFolder", kInstalledFolder},
                                           FolderCase{"None", kNone}),
                         CaseName());

}  // namespace
