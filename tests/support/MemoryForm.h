// The real main window on in-memory devices: the in-memory display, the
// text renderer and a fake clock, its pictures read from a folder of the
// caller's choice. The frames it presents are the frames the program
// composes for the same scene state. Header only: its users link the shell
// library and, for the real text renderer, the SDL layer.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Surface16.h"
#include "platform/sdl/SdlText.h"
#include "shell/Unit3.h"
#include "support/FakeClock.h"
#include "support/MemoryDevices.h"

namespace testing_support {

class MemoryForm {
  // In the folder from here until the constructor's body: the devices and
  // the window are built there.
  struct InFolder {
    explicit InFolder(const std::filesystem::path& root)
        : previous(std::filesystem::current_path()) {
      std::filesystem::current_path(root);
    }
    std::filesystem::path previous;
  } in_;

 public:
  // Builds the main window in `root`, where its Data1 folder is, and goes
  // back to the folder it was in; what the window could not load is in
  // app.boxes.
  explicit MemoryForm(const std::filesystem::path& root)
      : in_(root), form(shell::FormServices{app, display, text, clock, nullptr}) {
    std::filesystem::current_path(in_.previous);
  }

  // Initializes the drawing surface, lets `setup` change the window, and
  // keeps one frame after each count of 16 ms frames in `after` (ascending).
  std::vector<dx::Surface16> Frames(const std::function<void(shell::TForm1&)>& setup,
                                    const std::vector<int>& after) {
    form.DXDraw1.Initialize();
    setup(form);
    std::vector<dx::Surface16> kept;
    int run = 0;
    for (const int frames : after) {
      for (; run < frames; ++run) form.DXTimer1Timer(16);
      kept.push_back(display.last);
    }
    return kept;
  }

  RecordingApplication app;
  MemoryDisplay display;
  dx::SdlTextRenderer text;
  FakeClock clock;
  shell::TForm1 form;
};

}  // namespace testing_support
