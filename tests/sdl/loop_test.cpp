// The real message loop with a real window under a test's own Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Form.h"
#include "platform/Wave.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlText.h"
#include "support/Processes.h"
#include "support/XvfbTest.h"

namespace {

using testing_support::Xvfb;

// Thrown by handlers that break the rule that failures are std::exceptions.
struct NotAStandardException {};

// A main window with a drawing surface, a frame timer and a stage timer.
struct LoopForm : dx::TForm {
  LoopForm(dx::SdlApplication& app, dx::ITextRenderer& text)
      : dx::TForm(app), draw(app.Display(), text), frames(app.Clock()), ticks(app.Clock()) {
    Caption = "Form1";
    DrawingSurface = &draw;
    FrameTimer = &frames;
    Timers = {&ticks};
    draw.Cursor = dx::TCursor::crNone;
  }
  dx::TDXDraw draw;
  dx::TDXTimer frames;
  dx::TTimer ticks;
};

using LoopTest = testing_support::XvfbTest;

TEST_F(LoopTest, FramesRunAndPresentUntilEscEndsTheLoop) {
  dx::SdlApplication app("/somewhere/Project3");
  app.Initialize();
  dx::SdlTextRenderer text;
  LoopForm form(app, text);
  std::vector<int> lags;
  form.frames.OnTimer = [&](int lag) {
    lags.push_back(lag);
    if (!form.draw.CanDraw()) return;
    form.draw.Fill(dx::ToRGB565(dx::RGB(0, 0, 255)));
    form.draw.Flip();
    if (lags.size() == 10) {
      // A real key press through the X server.
      testing_support::Spawn({"xdotool", "key", "Escape"}, x.Env());
    }
  };
  int escapes = 0;
  form.OnKeyDown = [&](int& key, dx::TShiftState) {
    if (key == dx::VK_ESCAPE) {
      ++escapes;
      app.Terminate();
    }
  };
  std::vector<std::string> boxes;
  app.ErrorBox = [&](const std::string& c, const std::string& t) { boxes.push_back(c + ": " + t); };
  EXPECT_EQ(app.Run(form), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(escapes, 1);
  ASSERT_GE(lags.size(), 10u);
  for (int lag : lags) EXPECT_GE(lag, 1);
  EXPECT_GE(app.Display().PresentCount(), 10u);
  EXPECT_EQ(app.Display().Mode(), (dx::TDisplayMode{800, 600, 16, 0}));
  // Presents are paced at the refresh rate (60 Hz where unknown): the frames
  // after the first are not much shorter than a refresh interval.
  int sum = 0;
  for (size_t i = 2; i < lags.size(); ++i) sum += lags[i];
  EXPECT_GE(double(sum) / double(lags.size() - 2), 12.0);
}

TEST_F(LoopTest, WhileInactiveTheLoopSleepsAndTheStageTimerTicks) {
  dx::SdlApplication app("Project3");
  app.Initialize();
  dx::SdlTextRenderer text;
  LoopForm form(app, text);
  int frames = 0, ticks = 0;
  double cpuAtFirstTick = 0;
  uint64_t firstTickAt = 0, lastTickAt = 0;
  form.frames.OnTimer = [&](int) {
    // Half a second in, once the window's own focus events have come and gone,
    // another application takes the focus.
    if (++frames == 30) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      e.window.windowID = SDL_GetWindowID(app.Display().Window());
      SDL_PushEvent(&e);
      form.ticks.SetEnabled(true);
    }
  };
  form.ticks.Interval = 250;
  form.ticks.OnTimer = [&] {
    ++ticks;
    lastTickAt = app.Clock().NowMs();
    if (ticks == 1) {
      cpuAtFirstTick = testing_support::OwnCpuSeconds();
      firstTickAt = lastTickAt;
    }
    if (ticks == 5) app.Terminate();
  };
  EXPECT_EQ(app.Run(form), 0);
  EXPECT_EQ(ticks, 5);
  EXPECT_LE(frames, 31) << "no frames while inactive";
  const double cpu = testing_support::OwnCpuSeconds() - cpuAtFirstTick;
  EXPECT_LT(cpu, 0.2) << "the loop waited for the timer instead of spinning";
  EXPECT_NEAR(double(lastTickAt - firstTickAt), 1000.0, 60.0);
}

TEST_F(LoopTest, AnExceptionInAHandlerIsShownOnceAndTheLoopGoesOn) {
  dx::SdlApplication app("/usr/games/Project3");
  app.Initialize();
  dx::SdlTextRenderer text;
  LoopForm form(app, text);
  int frames = 0;
  form.frames.OnTimer = [&](int) {
    ++frames;
    if (frames == 2) throw std::runtime_error("Something went wrong");
    if (frames == 3) throw std::runtime_error("Out of range (42)");
    // Exceptions of no standard type: one box of a generic text each.
    if (frames == 4) throw 42;
    if (frames == 5) throw NotAStandardException{};
    if (frames == 8) app.Terminate();
  };
  std::vector<std::string> boxes;
  app.ErrorBox = [&](const std::string& c, const std::string& t) { boxes.push_back(c + "|" + t); };
  EXPECT_EQ(app.Run(form), 0);
  EXPECT_EQ(frames, 8);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "Project3|Something went wrong.");
  EXPECT_EQ(boxes[1], "Project3|Out of range (42)");
  EXPECT_EQ(boxes[2], "Project3|Unknown exception.");
  EXPECT_EQ(boxes[3], "Project3|Unknown exception.");
}

TEST(ApplicationTest, BuildingFailureShowsApplicationErrorBox) {
  dx::SdlApplication app("/opt/bin/Project3");
  std::vector<std::pair<std::string, std::string>> boxes;
  app.ErrorBox = [&](const std::string& c, const std::string& t) { boxes.emplace_back(c, t); };
  EXPECT_TRUE(app.CreateForm([] {}));
  EXPECT_FALSE(app.CreateForm([] { throw dx::EWaveError(); }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "Application Error");
  const std::string& t = boxes[0].second;
  EXPECT_EQ(t.rfind("Exception EWaveError in module Project3 at ", 0), 0u) << t;
  EXPECT_NE(t.find(".\nWave is invalid."), std::string::npos) << t;
  // Anything else thrown: the same box with a generic class and text.
  EXPECT_FALSE(app.CreateForm([] { throw NotAStandardException{}; }));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].first, "Application Error");
  const std::string& u = boxes[1].second;
  EXPECT_EQ(u.rfind("Exception EUnknownException in module Project3 at ", 0), 0u) << u;
  EXPECT_NE(u.find(".\nUnknown exception."), std::string::npos) << u;
}

TEST(ApplicationTest, KeyCodes) {
  EXPECT_EQ(dx::VirtualKeyOf(SDLK_ESCAPE), 27);
  EXPECT_EQ(dx::VirtualKeyOf(SDLK_F1), 112);
  EXPECT_EQ(dx::VirtualKeyOf(SDLK_F2), 113);
  EXPECT_EQ(dx::VirtualKeyOf(SDLK_a), 'A');
  EXPECT_EQ(dx::VirtualKeyOf(SDLK_5), '5');
}

}  // namespace
