// The program's command line: --help and --version answer and end before the
// display or the sound is touched; anything else is refused as other programs
// refuse it, also before the display is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "support/TempDir.h"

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

// An Xvfb that writes a line to its log for every client that connects.
class AuditedXvfb : public XServer {
 public:
  explicit AuditedXvfb(const std::string& log) : log_(log) {
    Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "800x600x16", "-nolisten", "tcp",
           "-noreset", "-audit", "4"},
          log);
  }
  int Connections() const {
    const std::string text = ReadFile(log_);
    int n = 0;
    for (size_t at = text.find(" connected from "); at != std::string::npos;
         at = text.find(" connected from ", at + 1))
      ++n;
    return n;
  }

 private:
  std::string log_;
};

// Every argument that is not -h, --help, -V or --version, run with a display
// at hand: the answer on the right stream, the exit code, and not one
// connection to the X server (where a window would have been made).
TEST(CommandLineTest, ArgumentsAnswerOnTheirStreamsWithTheirCodesAndTouchNoDisplay) {
  const TempDir dir("scene-command-line");
  ASSERT_TRUE(dir.Made());
  AuditedXvfb x((dir / "xvfb.log").string());
  ASSERT_FALSE(x.Display().empty());
  const std::string version = std::string("Project3 ") + SCENE_VERSION + "\n";
  const std::string hint = "Try 'Project3 --help' for more information.\n";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // "help" for the whole help text
    std::string err;
  } cases[] = {
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"--help"}, 0, "help", ""},
      {{"-h"}, 0, "help", ""},
      {{"--help", "--version"}, 0, "help", ""},
      {{"-V", "stray"}, 0, version, ""},
      {{"--foo"}, 2, "", "Project3: unrecognized option '--foo'\n" + hint},
      {{"--help=x"}, 2, "", "Project3: unrecognized option '--help=x'\n" + hint},
      {{"--hel"}, 2, "", "Project3: unrecognized option '--hel'\n" + hint},
      {{"-v"}, 2, "", "Project3: unrecognized option '-v'\n" + hint},
      {{"-hV"}, 2, "", "Project3: unrecognized option '-hV'\n" + hint},
      {{"--fullscreen", "--version"},
       2,
       "",
       "Project3: unrecognized option '--fullscreen'\n" + hint},
      {{"stray"}, 2, "", "Project3: unexpected argument 'stray'\n" + hint},
      {{"-"}, 2, "", "Project3: unexpected argument '-'\n" + hint},
      {{""}, 2, "", "Project3: unexpected argument ''\n" + hint},
      {{"--", "--help"}, 2, "", "Project3: unexpected argument '--help'\n" + hint},
  };
  const std::string errFile = (dir / "stderr").string();
  for (const auto& c : cases) {
    std::string what;
    for (const auto& a : c.args) what += "'" + a + "' ";
    SCOPED_TRACE(what);
    // Standard output is what RunToEnd keeps; standard error goes to a file.
    std::vector<std::string> argv{"sh", "-c", "exec \"$0\" \"$@\" 2>\"$ERRFILE\"", SCENE_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Finished a =
        RunToEnd(argv, {"DISPLAY=" + x.Display(), "ERRFILE=" + errFile, "SDL_AUDIODRIVER=dummy"},
                 "/", 20000);
    EXPECT_EQ(a.exitCode, std::optional<int>(c.exitCode)) << a.output;
    EXPECT_EQ(ReadFile(errFile), c.err);
    if (c.out == "help")
      EXPECT_EQ(a.output.rfind(version, 0), 0u) << a.output;
    else
      EXPECT_EQ(a.output, c.out);
    EXPECT_EQ(x.Connections(), 0) << "the X server was reached";
  }
  // The log does record a client: one that does connect is seen.
  RunToEnd({"xwininfo", "-root"}, x.Env(), "/", 20000);
  EXPECT_TRUE(WaitFor(5000, [&] { return x.Connections() > 0; })) << ReadFile((dir / "xvfb.log"));
}

}  // namespace
