// Which folder the picture table's names are read from: a tree of the test's
// own with a working directory, an executable's folder and an installed data
// folder, each with or without a Data1 in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PictureFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each case builds its own directory tree in a fresh temporary directory, calls FindPictureRoot on
// it and compares the root that comes back. Because the tree is made inside the loop, no Data1 of
// one case is left for the next. The two later tests need no tree: one checks the candidate list
// for a given program path, the other the path reported for the running program.
TEST(PictureFolderTest, FirstFolderWithData1WinsAndNoneLeavesTheWorkingDirectory) {
  // The values are single bits so that data1In can hold several places at once, while chosen names
  // just one.
  enum Place { kNowhere = 0, kWorking = 1, kBeside = 2, kInstalled = 4, kFileNamedData1 = 8 };
  const struct {
    const char* what;
    int data1In;
    bool executableKnown;
    Place chosen;
  } cases[] = {
      {"all three: the working directory", kWorking | kBeside | kInstalled, true, kWorking},
      {"beside the executable before the installed folder", kBeside | kInstalled, true, kBeside},
      {"the installed folder", kInstalled, true, kInstalled},
      {"none: the working directory", kNowhere, true, kWorking},
      {"a file named Data1 is no folder", kFileNamedData1 | kInstalled, true, kInstalled},
      {"executable unknown: the working directory only", kBeside | kInstalled, false, kWorking},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::TempDir made("scene-picture-folder");
    ASSERT_TRUE(made.Made());
    const fs::path tree = made.Path();
    const fs::path working = tree / "work", bin = tree / "prefix" / "bin",
                   installed = tree / "prefix" / "share" / "project3";
    for (const fs::path& d : {working, bin, installed}) fs::create_directories(d);
    if (c.data1In & kWorking) fs::create_directory(working / "Data1");
    if (c.data1In & kBeside) fs::create_directory(bin / "Data1");
    if (c.data1In & kInstalled) fs::create_directory(installed / "Data1");
    // The file goes into both the working directory and bin, so the search has to pass over two of
    // them to reach the installed folder. Do not combine this bit with kWorking or kBeside: the
    // name would already belong to a directory and the stream would fail silently.
    if (c.data1In & kFileNamedData1) {
      std::ofstream(working / "Data1") << "not a folder";
      std::ofstream(bin / "Data1") << "not a folder";
    }
    const fs::path executable = c.executableKnown ? bin / "Project3" : fs::path();

    const fs::path root = dx::FindPictureRoot(working, executable);
    switch (c.chosen) {
      case kWorking:
        // The working directory is reported as an empty path, not as the path passed in.
        EXPECT_EQ(root, fs::path()) << "names stay relative to the working directory";
        break;
      case kBeside:
        EXPECT_EQ(root, bin);
        break;
      case kInstalled:
        EXPECT_EQ(root, installed);
        break;
      default:
        break;
    }
  }
}

TEST(PictureFolderTest, CandidatesAreTheWorkingDirectoryBesideAndInstalled) {
  const auto roots = dx::PictureRootCandidates("/opt/scene/bin/Project3");
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0], fs::path());
  EXPECT_EQ(roots[1], fs::path("/opt/scene/bin"));
  // The installed folder is derived from the parent of the program's folder: /opt/scene/bin gives
  // /opt/scene/share/project3.
  EXPECT_EQ(roots[2], fs::path("/opt/scene/share/project3"));
  // Without a program path the other two candidates cannot be derived, so one remains.
  EXPECT_EQ(dx::PictureRootCandidates({}).size(), 1u);
}

TEST(PictureFolderTest, ExecutableIsThisTestProgram) {
  const fs::path self = dx::ExecutablePath();
  EXPECT_TRUE(self.is_absolute()) << self;
  // This is tied to the name of the test binary and has to change with it.
  EXPECT_EQ(self.filename(), "core_tests");
}

}  // namespace
