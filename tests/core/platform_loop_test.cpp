// The message loop's pass on the fake clock, without any display: a table of
// timelines. Each step moves the clock, queues events, runs one pass and
// says what ran in it, in order, and how long the backend may then wait.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/Form.h"
#include "platform/MessageLoop.h"
#include "platform/Timers.h"
#include "support/FakeClock.h"
#include "support/MemoryDevices.h"
#include "support/NamedCases.h"

namespace {

using dx::TLoopEvent;
using testing_support::CaseName;
using testing_support::PrintTo;
using Kind = TLoopEvent::Kind;

constexpr int kLongestWait = 100;
constexpr int kRefresh = 7;

// The application the loop's form ends through; its boxes go to the loop.
class LoopApplication : public dx::IApplication {
 public:
  dx::TMessageLoop* loop = nullptr;
  void Terminate() override { loop->Terminate(); }
  void ShowException(const std::exception& e) override { loop->ShowBox({"Project3", e.what()}); }
};

// A main window whose handlers write what ran into `log`.
struct LoopRig {
  testing_support::FakeClock clock;
  LoopApplication app;
  dx::TMessageLoop loop{clock, {kLongestWait, [] { return kRefresh; }}};
  testing_support::MemoryDisplay display;
  testing_support::RecordingText text;
  dx::TForm form{app};
  dx::TDXDraw draw{display, text};
  dx::TDXTimer frames{clock};
  dx::TTimer stage{clock};
  std::vector<std::string> log;
  // How the frame handler behaves.
  bool framePresents = true;
  uint64_t frameTakesMs = 0;
  int throwAtFrame = 0;  // 0: never
  int frameCount = 0;
  // Boxes the backend shows: modal ones are closed at once.
  bool modalBoxes = true;

  LoopRig() {
    app.loop = &loop;
    form.DrawingSurface = &draw;
    form.FrameTimer = &frames;
    form.Timers = {&stage};
    draw.Initialize();
    form.OnKeyDown = [this](int& key, dx::TShiftState) {
      log.push_back("key " + std::to_string(key));
      if (key == dx::VK_ESCAPE) form.Application.Terminate();
    };
    form.OnActivate = [this](bool a) { log.push_back(a ? "activate" : "deactivate"); };
    draw.OnMouseMove = [this](dx::TShiftState, int x, int y) {
      log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    draw.OnMouseDown = [this](dx::TMouseButton, dx::TShiftState, int x, int y) {
      log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    frames.OnTimer = [this](int lag) {
      log.push_back("frame " + std::to_string(lag));
      ++frameCount;
      clock.Advance(frameTakesMs);
      if (frameCount == throwAtFrame) throw std::runtime_error("frame failed");
      if (framePresents) draw.Flip();
    };
    stage.Interval = 250;
    stage.OnTimer = [this] { log.push_back("tick"); };
    loop.OnBox = [this](const dx::TErrorBox& box) {
      log.push_back("box " + box.Text);
      if (modalBoxes) loop.CloseBox();
    };
  }
};

TLoopEvent Key(int key) {
  TLoopEvent e{Kind::KeyDown};
  e.Key = key;
  return e;
}
TLoopEvent Move(int x, int y) {
  TLoopEvent e{Kind::MouseMove};
  e.X = x;
  e.Y = y;
  return e;
}
TLoopEvent Down(int x, int y) {
  TLoopEvent e{Kind::MouseDown};
  e.X = x;
  e.Y = y;
  return e;
}

struct Step {
  uint64_t advanceMs;                              // the clock moves this far before the pass
  std::vector<TLoopEvent> post;                    // queued before the pass
  std::vector<std::string> ran;                    // what the pass ran, in order
  int wait;                                        // MsUntilDue after the pass
  std::function<void(LoopRig&)> before = nullptr;  // done before the pass
};

struct LoopCase {
  const char* name;
  std::function<void(LoopRig&)> setup;
  std::vector<Step> steps;
};

class LoopPass : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopPass, Timeline) {
  LoopRig rig;
  GetParam().setup(rig);
  rig.log.clear();
  int n = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    rig.clock.Advance(step.advanceMs);
    if (step.before) step.before(rig);
    for (const TLoopEvent& e : step.post) rig.loop.Post(e);
    rig.loop.Pass(rig.form);
    EXPECT_EQ(rig.log, step.ran);
    EXPECT_EQ(rig.loop.MsUntilDue(rig.form), step.wait);
    rig.log.clear();
  }
}

void Active(LoopRig& r) { r.loop.SetActive(r.form, true); }

const LoopCase kLoopCases[] = {
    {"EventsQueuedBeforeADueFrameRunFirstInTheirOrder",
     Active,
     {
         {0,
          {Key(dx::VK_F1), Move(10, 20), Down(10, 20)},
          {"key 112", "move 10,20", "down 10,20", "frame 1"},
          0},
         // The frame was presented: the next one is due at once.
         {16, {Move(11, 20)}, {"move 11,20", "frame 16"}, 0},
     }},
    {"ATimerDueDuringAFrameTicksAtTheNextPassBeforeItsFrame",
     [](LoopRig& r) {
       Active(r);
       r.stage.SetEnabled(true);  // due at 1250
       r.frameTakesMs = 20;
     },
     {
         {240, {}, {"frame 240"}, 0},  // 1240 to 1260: the tick fell due meanwhile
         {0, {}, {"tick", "frame 20"}, 0},
     }},
    {"WhileInactiveFramesPauseTheTimersTickAndTheWaitIsTheirs",
     [](LoopRig& r) {
       r.stage.Interval = 60;
       r.stage.SetEnabled(true);  // due at 1060
     },
     {
         {30, {}, {}, 30},
         {30, {}, {"tick"}, 60},
         {60, {}, {"tick"}, 60},
         // Back: the first frame's lag is not the time away.
         {45, {TLoopEvent{Kind::Activate}}, {"activate", "frame 1"}, 0},
         {10, {TLoopEvent{Kind::Deactivate}}, {"deactivate"}, 5},
     }},
    {"WithoutTimersAnInactiveLoopWaitsTheLongest",
     [](LoopRig&) {},
     {
         {1000, {}, {}, kLongestWait},
         {0, {Key(dx::VK_F2)}, {"key 113"}, kLongestWait},
     }},
    {"AFrameThatShowsNothingWaitsForTheNextRefresh",
     [](LoopRig& r) {
       Active(r);
       r.framePresents = false;
     },
     {
         {0, {}, {"frame 1"}, kRefresh},
         // An event before the refresh runs at once, the frame stays due then.
         {3, {Move(5, 5)}, {"move 5,5"}, kRefresh - 3},
         {kRefresh - 3, {}, {"frame 7"}, kRefresh},
     }},
    {"ATimerDueBeforeTheRefreshShortensTheWait",
     [](LoopRig& r) {
       Active(r);
       r.framePresents = false;
       r.stage.Interval = 3;
       r.stage.SetEnabled(true);
     },
     {
         {0, {}, {"frame 1"}, 3},
         {3, {}, {"tick"}, 3},
     }},
    {"EscEndsTheLoopAndNothingRunsAfterIt",
     Active,
     {
         {0, {Key(dx::VK_ESCAPE), Key(dx::VK_F1), Move(1, 1)}, {"key 27"}, 0},
         {16, {Key(dx::VK_F1)}, {}, 0},
     }},
    {"ClosingTheWindowOrQuittingEndsTheLoop",
     Active,
     {
         {0, {TLoopEvent{Kind::Close}, Key(dx::VK_F1)}, {}, 0},
     }},
    {"AModalBoxIsShownInTheHandlerAndTheLoopGoesOn",
     [](LoopRig& r) {
       Active(r);
       r.throwAtFrame = 1;
     },
     {
         {0, {}, {"frame 1", "box frame failed"}, kRefresh},
         {kRefresh, {}, {"frame 7"}, 0},
     }},
    {"ABoxThatCannotWaitHoldsEveryPassUntilItCloses",
     [](LoopRig& r) {
       Active(r);
       r.stage.SetEnabled(true);
       r.modalBoxes = false;
       r.throwAtFrame = 1;
     },
     {
         {0, {}, {"frame 1", "box frame failed"}, kLongestWait},
         // Up: events wait in the queue, the timer and the frames stand.
         {300, {Key(dx::VK_F1)}, {}, kLongestWait},
         // Closed: the queued event first, then the tick that is due, then a
         // frame.
         {0, {}, {"key 112", "tick", "frame 300"}, 0, [](LoopRig& r) { r.loop.CloseBox(); }},
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, LoopPass, ::testing::ValuesIn(kLoopCases), CaseName());

// Boxes that come while one is up are shown after it, one at a time.
TEST(LoopBoxes, ShowOneAtATimeInOrder) {
  testing_support::FakeClock clock;
  dx::TMessageLoop loop(clock);
  std::vector<std::string> shown;
  loop.OnBox = [&](const dx::TErrorBox& b) { shown.push_back(b.Text); };
  loop.ShowBox({"c", "first"});
  loop.ShowBox({"c", "second"});
  EXPECT_EQ(shown, std::vector<std::string>{"first"});
  EXPECT_TRUE(loop.BoxUp());
  loop.CloseBox();
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
  loop.CloseBox();
  EXPECT_FALSE(loop.BoxUp());
}

}  // namespace
