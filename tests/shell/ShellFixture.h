// The main window built against in-memory devices: a display that keeps the
// frames it was given, the real text renderer, a clock moved by hand, a
// recording sound device, and an application that records its boxes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/sdl/SdlText.h"
#include "shell/Unit3.h"
#include "support/FakeClock.h"
#include "support/MemoryDevices.h"
#include "support/RecordingSoundDevice.h"
#include "support/TempDir.h"

namespace testing_support {

// The repository's own pictures, copied into a folder of the test's, so that
// a test can take one away or spoil it.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies Data1 into the test's folder, leaving out or replacing one file.
  void CopyPictures(const std::string& leaveOut = "", const std::string& replaceWith = "");
  // Builds Form1 in the test's folder; the display is initialised as the
  // first show of the window would.
  shell::TForm1& Build(bool show = true);
  // One frame of the frame timer, lagCount ms after the previous one.
  void Frame(int lagCount = 16);
  void Key(int key, dx::TShiftState shift = 0) { form->FormKeyDown(key, shift); }
  // The mouse onto (x, y), and a frame in which the cursor finds what lies
  // there; the hot spot's code.
  int32_t PointAt(int x, int y);
  // A press of the left button, acting on what the last frame found.
  void Press() { Press(*form); }
  // The same on another window than the fixture's own.
  static void Press(shell::TForm1& f);

  std::filesystem::path folder;
  std::filesystem::path previousFolder;
  RecordingApplication app;
  MemoryDisplay display;
  dx::SdlTextRenderer text;
  FakeClock clock;
  RecordingSoundDevice* sound = nullptr;
  std::unique_ptr<shell::TForm1> form;

 private:
  std::unique_ptr<TempDir> made_;  // `folder`, from SetUp to TearDown
};

}  // namespace testing_support
