/*
 * Runs each test with a temporary folder as the current directory, because the form opens its
 * pictures by paths relative to it, so CopyPictures must come before Build.
 */
#include "shell/ShellFixture.h"

#include <fstream>

namespace testing_support {

namespace fs = std::filesystem;

void ShellTest::SetUp() {
  previousFolder = fs::current_path();
  made_ = std::make_unique<TempDir>("scene-shell");
  folder = made_->Path();
  fs::current_path(folder);
}

void ShellTest::TearDown() {
  form.reset();
  // Step out of the folder before made_ lets go of it.
  fs::current_path(previousFolder);
  made_.reset();
}

void ShellTest::CopyPictures(const std::string& leaveOut, const std::string& replaceWith) {
  const fs::path from = fs::path(SCENE_SOURCE_DIR) / "Data1";
  fs::create_directory(folder / "Data1");
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    const fs::path to = folder / "Data1" / name;
    // A leaveOut that matches no file leaves the copy complete.
    if (name != leaveOut) {
      fs::copy_file(entry.path(), to);
    } else if (!replaceWith.empty()) {
      std::ofstream(to, std::ios::binary) << replaceWith;
    }
  }
}

shell::TForm1& ShellTest::Build(bool show) {
  auto device = std::make_unique<RecordingSoundDevice>();
  // Taken before the move empties device; not to be used once the form is gone.
  sound = device.get();
  form = std::make_unique<shell::TForm1>(
      shell::FormServices{app, display, text, clock, std::move(device)});
  // Without this, frames present nothing.
  if (show) form->DXDraw1.Initialize();
  return *form;
}

void ShellTest::Frame(int lagCount) { form->DXTimer1Timer(lagCount); }

int32_t ShellTest::PointAt(int x, int y) {
  form->DXDraw1MouseMove(0, x, y);
  // The hot spot is looked up by the frame, not by the move.
  Frame();
  return form->Scene.HotSpot;
}

void ShellTest::Press(shell::TForm1& f) {
  f.DXDraw1MouseDown(dx::TMouseButton::mbLeft, dx::ssLeft, f.Scene.MouseX, f.Scene.MouseY);
}

}  // namespace testing_support
