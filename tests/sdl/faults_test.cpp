// The real message loop and display under a test's own Xvfb when things go
// wrong: surfaces lost and restored, a display that cannot be initialised,
// exceptions in the handlers of real input, and the focus taken away in full
// screen and given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Form.h"
#include "platform/ImageList.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlText.h"
#include "support/NamedCases.h"
#include "support/Processes.h"
#include "support/XvfbTest.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using testing_support::Xvfb;

// A main window with a drawing surface, an image list on it, a frame timer
// and a periodic timer.
struct FaultForm : dx::TForm {
  FaultForm(dx::SdlApplication& app, dx::ITextRenderer& text)
      : dx::TForm(app),
        draw(app.Display(), text),
        images(1),
        frames(app.Clock()),
        ticks(app.Clock()) {
    Caption = "Form1";
    DrawingSurface = &draw;
    FrameTimer = &frames;
    Timers = {&ticks};
    draw.Cursor = dx::TCursor::crNone;
    draw.Attach(images);
  }
  dx::TDXDraw draw;
  dx::TDXImageList images;
  dx::TDXTimer frames;
  dx::TTimer ticks;
};

struct Boxes {
  explicit Boxes(dx::SdlApplication& app) {
    app.ErrorBox = [this](const std::string& c, const std::string& t) {
      shown.push_back(c + "|" + t);
    };
  }
  std::vector<std::string> shown;
};

// The colour of a pixel of the window's surface, that is of the last frame
// presented.
dx::TColor ShownAt(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr || x >= s->w || y >= s->h) return 0xFFFFFFFF;
  const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
  uint32_t p = 0;
  std::memcpy(&p, row + size_t(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(p, s->format, &r, &g, &b);
  return dx::RGB(r, g, b);
}

using FaultTest = testing_support::XvfbTest;

struct LossCase {
  const char* name;
  uint32_t type;        // an SDL event type
  uint8_t windowEvent;  // for SDL_WINDOWEVENT
};

class LostSurfaceTest : public FaultTest, public ::testing::WithParamInterface<LossCase> {};

// A new picture is set by hand: the frames go on showing the display copy
// made before, until the display is lost; the frame after that shows the new
// picture, taken in at the restore, and nothing of the screen from before.
TEST_P(LostSurfaceTest, NextFrameRedrawsEverythingFromPicturesConvertedAgain) {
  dx::SdlApplication app("Project3");
  app.Initialize();
  Boxes boxes(app);
  dx::SdlTextRenderer text;
  FaultForm form(app, text);
  form.images[0].Transparent = false;
  form.images[0].Picture = {100, 100, std::vector<dx::TColor>(100 * 100, dx::clRed)};
  const dx::TRect drawn{10, 10, 110, 110};

  int frames = 0, lostAt = -1;
  std::vector<dx::TColor> inside, outside;
  Xvfb::Shot shot;
  form.frames.OnTimer = [&](int) {
    ++frames;
    if (!form.draw.CanDraw()) return;
    form.draw.Fill(0);
    form.images[0].StretchDraw(form.draw.Surface(), drawn, 0);
    form.draw.Flip();
    SDL_Window* w = app.Display().Window();
    inside.push_back(ShownAt(w, 50, 50));
    outside.push_back(ShownAt(w, 500, 500));
    if (frames == 5) {
      form.images[0].Picture = {100, 100, std::vector<dx::TColor>(100 * 100, dx::RGB(0, 0, 255))};
    }
    if (frames == 10) {
      // Something else drew on the screen while it was lost.
      SDL_Surface* s = SDL_GetWindowSurface(w);
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
      SDL_Event e{};
      e.type = GetParam().type;
      e.window.event = GetParam().windowEvent;
      e.window.windowID = SDL_GetWindowID(w);
      SDL_PushEvent(&e);
      lostAt = int(inside.size());
    }
    if (frames == 14) {
      shot = x.Screenshot();
      app.Terminate();
    }
  };
  EXPECT_EQ(app.Run(form), 0);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  ASSERT_EQ(lostAt, 10);
  ASSERT_GE(inside.size(), 12u) << "frames were skipped after the restore";
  for (int i = 0; i < lostAt; ++i) {
    EXPECT_EQ(inside[size_t(i)], dx::clRed) << "frame " << i + 1 << " before the loss";
  }
  for (size_t i = size_t(lostAt); i < inside.size(); ++i) {
    EXPECT_EQ(inside[i], dx::RGB(0, 0, 255)) << "frame " << i + 1 << " after the loss";
    EXPECT_EQ(outside[i], dx::clBlack) << "frame " << i + 1 << " after the loss";
  }
  // The X server shows the same.
  ASSERT_EQ(shot.width, 800);
  EXPECT_EQ(dx::ToRGB565(shot.At(50, 50)), dx::ToRGB565(dx::RGB(0, 0, 255)));
  EXPECT_EQ(shot.At(500, 500), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, LostSurfaceTest,
    ::testing::Values(LossCase{"RenderTargetsReset", SDL_RENDER_TARGETS_RESET, 0},
                      LossCase{"RenderDeviceReset", SDL_RENDER_DEVICE_RESET, 0},
                      LossCase{"SizeChanged", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED},
                      LossCase{"Restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED}),
    CaseName());

// A display without a usable mode: one box, then every frame skipped without
// spinning; Esc through the X server still ends the program with 0.
TEST(DisplayInitFailureTest, NoUsableModeGivesOneBoxThenFramesSkippedAndEscStillEnds) {
  Xvfb x("640x480x16");
  ASSERT_FALSE(x.Display().empty());
  testing_support::UseXvfb(x);
  dx::SdlApplication app("/usr/games/Project3");
  app.Initialize();
  Boxes boxes(app);
  dx::SdlTextRenderer text;
  FaultForm form(app, text);
  int frames = 0, drawable = 0, keys = 0;
  form.frames.OnTimer = [&](int) {
    ++frames;
    drawable += form.draw.CanDraw();
  };
  form.OnKeyDown = [&](int& key, dx::TShiftState) {
    ++keys;
    if (key == dx::VK_ESCAPE) app.Terminate();
  };
  // A second of the loop measured, then Esc through the X server.
  double cpu = 0;
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = testing_support::OwnCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    cpu = testing_support::OwnCpuSeconds() - before;
    x.XDoTool({"key", "Escape"});
  });
  const uint64_t start = app.Clock().NowMs();
  const int code = app.Run(form);
  ender.join();
  const uint64_t ms = app.Clock().NowMs() - start;

  EXPECT_EQ(code, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Project3|Display mode cannot be changed (800x600 16bit)");
  EXPECT_EQ(drawable, 0);
  EXPECT_EQ(app.Display().PresentCount(), 0u);
  EXPECT_EQ(keys, 1);
  // Frames are tried at every pass but wait for the display's rate.
  EXPECT_GE(frames, 10);
  EXPECT_LT(double(frames), double(ms) / 10.0 + 20.0) << frames << " frames in " << ms << " ms";
  EXPECT_LT(cpu, 0.25) << "the loop spins while nothing can be drawn";
}

// Without any video there is no window for a key to reach: the message and
// its reason go through the error path (to standard error in the program),
// and the loop ends at once with 1.
TEST(DisplayInitFailureTest, NoVideoAtAllSaysWhyAndEndsAtOnceWithOne) {
  setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
  dx::SdlApplication app("/usr/games/Project3");
  app.Initialize();
  Boxes boxes(app);
  dx::SdlTextRenderer text;
  FaultForm form(app, text);
  int frames = 0;
  form.frames.OnTimer = [&](int) { ++frames; };
  const uint64_t start = app.Clock().NowMs();
  const int code = app.Run(form);
  const uint64_t ms = app.Clock().NowMs() - start;
  unsetenv("SDL_VIDEODRIVER");

  EXPECT_EQ(code, 1);
  // At once: how soon is bench/box_bench's to measure; only a hang takes this.
  EXPECT_LT(ms, 20000u);
  EXPECT_EQ(frames, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            "Project3|DDraw.dll not loaded.\nNo X11 or Wayland display could be opened "
            "(nosuchdriver not available); the scene needs one to run.");
}

// Which handler throws, and the real input that reaches it.
struct Thrower {
  const char* name;
  enum Kind { kKey, kMouseDown, kMouseMove, kTimer } kind;
};

class HandlerExceptionTest : public FaultTest, public ::testing::WithParamInterface<Thrower> {};

// The first call throws: one box with the message, and the next event of the
// same kind reaches the handler again; frames go on in between.
TEST_P(HandlerExceptionTest, ShownOnceAndTheNextEventIsHandled) {
  const Thrower::Kind kind = GetParam().kind;
  dx::SdlApplication app("Project3");
  app.Initialize();
  Boxes boxes(app);
  dx::SdlTextRenderer text;
  FaultForm form(app, text);
  int calls = 0, frames = 0, framesAfterThrow = 0;
  // Events before the test's own input (the pointer entering the window) do
  // not count.
  bool armed = false;
  const auto handler = [&] {
    if (!armed) return;
    if (++calls == 1) throw std::runtime_error("Handler failed");
    app.Terminate();
  };
  form.OnKeyDown = [&](int& key, dx::TShiftState) {
    if (kind == Thrower::kKey && key == dx::VK_F1) handler();
  };
  form.draw.OnMouseDown = [&](dx::TMouseButton, dx::TShiftState, int, int) {
    if (kind == Thrower::kMouseDown) handler();
  };
  form.draw.OnMouseMove = [&](dx::TShiftState, int, int) {
    if (kind == Thrower::kMouseMove) handler();
  };
  form.ticks.Interval = 200;
  form.ticks.OnTimer = [&] {
    if (kind == Thrower::kTimer) handler();
  };
  std::vector<std::string> input;
  if (kind == Thrower::kKey) input = {"key", "F1"};
  if (kind == Thrower::kMouseDown) input = {"click", "1"};
  form.frames.OnTimer = [&](int) {
    ++frames;
    if (calls == 1) ++framesAfterThrow;
    if (!form.draw.CanDraw()) return;
    form.draw.Fill(0);
    form.draw.Flip();
    // Input once the window is settled, and again after the throw and a few
    // frames.
    if (frames == 20 || (calls == 1 && framesAfterThrow == 5)) {
      armed = true;
      if (kind == Thrower::kTimer) {
        form.ticks.SetEnabled(true);
      } else if (kind == Thrower::kMouseMove) {
        x.XDoTool({"mousemove", std::to_string(100 + frames), "200"});
      } else {
        x.XDoTool(input);
      }
    }
    if (frames > 600) app.Terminate();  // a second call never came
  };
  EXPECT_EQ(app.Run(form), 0);
  EXPECT_EQ(calls, 2);
  // The input comes again five frames after the throw; the timer ticks again
  // one period after it, with as many frames between as the machine allows.
  EXPECT_GE(framesAfterThrow, kind == Thrower::kTimer ? 1 : 5);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Project3|Handler failed.");
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerExceptionTest,
                         ::testing::Values(Thrower{"KeyDown", Thrower::kKey},
                                           Thrower{"MouseDown", Thrower::kMouseDown},
                                           Thrower{"MouseMove", Thrower::kMouseMove},
                                           Thrower{"Timer", Thrower::kTimer}),
                         CaseName());

// Another X client takes the focus and gives it back while no timer runs
// (the title screen): frames stop, and start again once the focus is back.
// In full screen SDL reports the return late, after the display mode change
// that losing the focus made; the loop must not sleep through it.
TEST_F(FaultTest, FramesComeBackWhenTheFocusReturnsAndNoTimerRuns) {
  dx::SdlApplication app("Project3");
  app.Initialize();
  Boxes boxes(app);
  dx::SdlTextRenderer text;
  FaultForm form(app, text);
  const pid_t other = testing_support::Spawn(
      {"xmessage", "-title", "FocusThief", "-geometry", "60x30+3000+3000", "other"}, x.Env(), "",
      "/dev/null");
  ASSERT_TRUE(
      testing_support::WaitFor(5000, [&] { return !x.VisibleWindows("FocusThief").empty(); }));
  const std::string thief = x.VisibleWindows("FocusThief")[0];
  std::vector<bool> activations;
  form.OnActivate = [&](bool active) { activations.push_back(active); };
  int frames = 0, framesAfterReturn = 0;
  std::string scene;
  std::thread returner;
  std::atomic<bool> away = false, back = false;
  form.frames.OnTimer = [&](int) {
    ++frames;
    if (back) ++framesAfterReturn;
    if (!form.draw.CanDraw()) return;
    form.draw.Fill(0);
    form.draw.Flip();
    if (frames == 30 && !away) {
      away = true;
      scene = x.VisibleWindows("Form1").at(0);
      returner = std::thread([&] {
        x.XDoTool({"windowfocus", thief});
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        x.XDoTool({"windowfocus", scene});
        back = true;
      });
    }
    if (framesAfterReturn == 10) app.Terminate();
  };
  // No timer is enabled, as on the title screen; a watchdog from outside
  // ends a loop that never wakes.
  std::atomic<bool> done = false;
  std::thread watchdog([&] {
    for (int i = 0; i < 100 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  EXPECT_EQ(app.Run(form), 0);
  done = true;
  watchdog.join();
  if (returner.joinable()) returner.join();
  testing_support::Stop(other);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_GE(framesAfterReturn, 10) << "the frames did not come back after the focus did";
  ASSERT_GE(activations.size(), 2u);
  EXPECT_FALSE(activations[activations.size() - 2]);
  EXPECT_TRUE(activations.back());
}

}  // namespace
