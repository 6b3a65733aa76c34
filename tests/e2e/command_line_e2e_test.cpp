// The program's command line: --help and --version answer and end before the
// display or the sound is touched; any other argument is ignored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/Program.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Runs the program with the given arguments where neither video nor audio can
// be had: had it reached either, it would say so on standard error and keep
// running.
Finished Ask(const std::vector<std::string>& args) {
  std::vector<std::string> argv{SCENE_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunToEnd(argv,
                  {"DISPLAY=", "SDL_VIDEODRIVER=nosuchdriver", "SDL_AUDIODRIVER=nosuchdriver"}, "/",
                  5000);
}

TEST(CommandLineTest, HelpAndVersionAnswerAndEndWithZeroWithoutAWindow) {
  const std::string version = std::string("Project3 ") + SCENE_VERSION + "\n";
  const fs::path folder = fs::path(SCENE_PROGRAM).parent_path();
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool help;
  } cases[] = {
      {"--version", {"--version"}, false},
      {"--help", {"--help"}, true},
      {"an unknown argument before --version", {"--fullscreen", "--version"}, false},
      {"the first of the two", {"--help", "--version"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished a = Ask(c.args);
    EXPECT_EQ(a.exitCode, std::optional<int>(0)) << a.output;
    EXPECT_EQ(a.output.find("DDraw.dll"), std::string::npos) << "the display was touched";
    if (!c.help) {
      EXPECT_EQ(a.output, version);
      continue;
    }
    EXPECT_EQ(a.output.rfind(version, 0), 0u) << a.output;
    for (const std::string& line :
         {std::string("Esc"), std::string("F1"), std::string("F2"), std::string("Alt+Enter"),
          std::string("  Data1 below the working directory\n"),
          "  " + (folder / "Data1").string() + "\n",
          "  " + (folder / ".." / "share" / "project3" / "Data1").lexically_normal().string() +
              "\n"})
      EXPECT_NE(a.output.find(line), std::string::npos) << "no \"" << line << "\" in\n" << a.output;
  }
}

TEST(CommandLineTest, OtherArgumentsAreIgnored) {
  Program p("800x600x16", "", {}, {SCENE_PROGRAM, "--fullscreen", "-h"});
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  Xvfb::Shot shot;
  EXPECT_TRUE(p.WaitForTitle(&shot)) << SaveShot(shot, "title-with-arguments");
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

}  // namespace
