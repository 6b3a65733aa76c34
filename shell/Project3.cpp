// Program entry: the command line is read before the display, the sound or
// any file is touched (--help and --version answer, anything else is refused
// as other programs refuse it); then initialise the application, build the
// main window and run the message loop.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Application.h"
#include "platform/PictureFolder.h"
#include "platform/sdl/ModeGuardian.h"
#include "platform/sdl/SceneInstance.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlText.h"
#include "shell/Unit3.h"

namespace {

void PrintVersion(const std::string& title) {
  std::printf("%s %s\n", title.c_str(), PROJECT3_VERSION);
}

void PrintHelp(const std::string& title) {
  PrintVersion(title);
  std::printf(
      "A small full-screen point-and-click scene: it takes the display at 800x600,\n"
      "draws its own cursor and plays short looping sounds.\n"
      "\n"
      "Usage: %s [-h | --help | -V | --version]\n"
      "\n"
      "Click the start button on the title screen, then the marked places of each\n"
      "picture; the cursor changes over every place that can be clicked. The red\n"
      "percentage at the top right is the threshold: once the seconds spent in the\n"
      "sound stages reach it, the scene moves on by itself.\n"
      "\n"
      "Keys:\n"
      "  Esc  end the program; the desktop gets its display mode back\n"
      "  F1   raise the threshold by 10 (up to 200)\n"
      "  F2   lower the threshold by 10 (down to 10)\n"
      "  Alt+Enter  into a window and back into full screen\n"
      "The close button at the top right ends the program on the title screen and\n"
      "leads back to the title from everywhere else.\n"
      "\n"
      "Pictures: read at start-up from the first of these folders that exists:\n",
      title.c_str());
  for (const auto& root : dx::PictureRootCandidates(dx::ExecutablePath())) {
    if (root.empty())
      std::printf("  Data1 below the working directory\n");
    else
      std::printf("  %s\n", (root / "Data1").c_str());
  }
}

// What the command line asks for. Long options are matched whole: GNU's
// abbreviations ("--he") and values ("--help=x") are refused.
enum class Request { Run, Help, Version, Refused };

// Read in order: the first of --help and --version answers; the first
// unknown option or argument (everything after "--" is an argument) is named
// on standard error with the usual hint, and the program ends with 2 as
// getopt's users do.
Request ReadCommandLine(int argc, char** argv, const std::string& title) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded) {
      if (arg == "-h" || arg == "--help") return Request::Help;
      if (arg == "-V" || arg == "--version") return Request::Version;
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
      std::fprintf(stderr, "%s: unrecognized option '%s'\n", title.c_str(), argv[i]);
    else
      std::fprintf(stderr, "%s: unexpected argument '%s'\n", title.c_str(), argv[i]);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", title.c_str());
    return Request::Refused;
  }
  return Request::Run;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a descriptor: a launcher that closed standard
  // input, output or error would otherwise hand them to the first files and
  // sockets opened, and a line written to standard error would go into one.
  dx::OpenStandardDescriptors();
  const std::string title = dx::ApplicationTitle(argv[0]);
  switch (ReadCommandLine(argc, argv, title)) {
    case Request::Help:
      PrintHelp(title);
      return 0;
    case Request::Version:
      PrintVersion(title);
      return 0;
    case Request::Refused:
      return 2;
    case Request::Run:
      break;
  }

  // Before anything else, while the program is one thread: the guardian of
  // the desktop's display mode is forked from here.
  dx::DisplayModeGuardian guardian;
  dx::SdlApplication application(argv[0], &guardian);
  application.Initialize();
  // One scene per display: a second start leaves the mode to the running one.
  dx::SceneInstance instance;
  if (application.HasVideo() && !instance.Claim(title)) return 0;
  dx::SdlTextRenderer text;
  std::unique_ptr<shell::TForm1> form1;
  if (!application.CreateForm([&] {
        auto sound = dx::SdlSoundDevice::Open();
        // The one word about it: without a device the scene runs as usual.
        if (sound == nullptr)
          std::fprintf(stderr,
                       "%s: no sound device could be opened; the scene runs without sound.\n",
                       title.c_str());
        form1 = std::make_unique<shell::TForm1>(shell::FormServices{
            application, application.Display(), text, application.Clock(), std::move(sound)});
      }))
    return 1;
  return application.Run(*form1);
}
