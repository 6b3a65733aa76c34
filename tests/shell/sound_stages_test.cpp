// The main window's sounds through the real sound device on SDL's disk audio
// driver: the scene is played with frames and clicks as the message loop
// would, the stage timer ticks on a clock moved by hand, and the stream the
// driver writes in real time is searched for the stored sounds. Positions are
// counted in sample frames of that stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Wave.h"
#include "platform/sdl/SdlSound.h"
#include "scene/HotSpots.h"
#include "shell/ShellFixture.h"
#include "shell/StoredData.h"
#include "support/DiskAudio.h"
#include "support/SampleSteps.h"

namespace {

using namespace testing_support;

// The samples of a stored sound, as the device plays them.
Stream StoredSound(int item) {
  return testing_support::FramesOf(dx::ParseWave(shell::WaveItems()[size_t(item)].Wave));
}

const Stream kO = StoredSound(scene::kWaveO);
const Stream kV = StoredSound(scene::kWaveV);
// How late a sound may start, or stop, after the call, counted from the
// file's length when the call has returned: the device's buffer and the
// file's own lag.
constexpr size_t kLatency = 4096;

// The stream's length just before and just after a step of the test. What
// the step starts or stops shows in the stream from `before` on, and within
// kLatency of `after`. The test's thread may stall anywhere in the step while
// the stream goes on; that widens the window and never moves a sound.
struct Span {
  size_t before = 0, after = 0;
};
// Longer than any fade of the device (a few milliseconds).
constexpr size_t kSettle = 600;
constexpr size_t kRate = 44100;

bool SilentUntil(const Stream& s, size_t to) {
  return std::all_of(s.begin(), s.begin() + std::ptrdiff_t(std::min(to, s.size())),
                     [](const SampleFrame& f) { return f == SampleFrame{}; });
}

class SoundStagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CopyPictures();
    audio_ = std::make_unique<DiskAudio>((folder / "stream.raw").string());
  }
  void TearDown() override {
    ShellTest::TearDown();
    audio_.reset();
  }

  // Form1 as the program builds it, on the real sound device, shown.
  void BuildWithSound() {
    auto device = dx::SdlSoundDevice::Open();
    ASSERT_NE(device, nullptr) << "the disk audio driver does not open";
    form = std::make_unique<shell::TForm1>(
        shell::FormServices{app, display, text, clock, std::move(device)});
    ASSERT_TRUE(app.boxes.empty());
    form->DXDraw1.Initialize();
    Frame();
    ASSERT_TRUE(WaitFor(1024)) << "the disk driver writes nothing";
  }

  // The mouse onto the hot spot, a frame for the cursor to find it, a left
  // click, and the frame that shows the result.
  void Click(int x, int y, int32_t code) {
    ASSERT_EQ(PointAt(x, y), code) << "at " << x << "," << y;
    Press();
    Frame();
  }

  void Click(int x, int y, int32_t code, Span& at) {
    at.before = Written();
    Click(x, y, code);
    at.after = Written();
  }

  // A second of the stage timer.
  void Tick() {
    clock.Advance(1000);
    form->Timer1.Poll();
    Frame();
  }
  void Tick(Span& at) {
    at.before = Written();
    Tick();
    at.after = Written();
  }

  // Title, stage 0, stage 1 until its pop-up, stage 2: all of it silent.
  void PlayToStage2() {
    ASSERT_NO_FATAL_FAILURE(Click(400, 500, scene::kHotNextScreen));
    ASSERT_NO_FATAL_FAILURE(Click(615, 555, scene::kHotNextStage));
    Tick();
    Tick();
    ASSERT_NO_FATAL_FAILURE(Click(620, 390, scene::kHotNextStage));
    ASSERT_EQ(form->Scene.Stage, scene::kStageHub);
  }

  size_t Written() const { return audio_->Written(); }
  bool WaitFor(size_t frames) const { return audio_->WaitFor(frames); }

  // Closes the device, which flushes the file, and reads the stream.
  Stream Recorded() {
    form.reset();
    return audio_->Recorded();
  }

  std::unique_ptr<DiskAudio> audio_;
};

#define WAIT_FOR(frames) WAIT_FOR_STREAM(*audio_, frames)

TEST_F(SoundStagesTest, EnteringStage4LoopsOFromItsFirstSample) {
  ASSERT_NO_FATAL_FAILURE(BuildWithSound());
  ASSERT_NO_FATAL_FAILURE(PlayToStage2());
  Span clicked;
  ASSERT_NO_FATAL_FAILURE(Click(395, 200, scene::kHotToSoundO, clicked));
  WAIT_FOR(clicked.after + kLatency + kO.size() * 3 / 2);
  const Stream s = Recorded();

  EXPECT_TRUE(SilentUntil(s, clicked.before)) << "a sound before stage 4";
  const size_t start =
      FindStart(s, kO, clicked.before, clicked.after + kLatency, kO.size() * 5 / 4, kSettle);
  ASSERT_LT(start, s.size()) << "\"o\" is not heard from its beginning and past its loop point";
}

// Each sound stage entered from silence: the first 5 ms of its sound step no
// more sharply than the sound itself does anywhere in its first second, so
// the start makes no click, and from there on it is the stored sound from its
// first sample.
TEST_F(SoundStagesTest, EverySoundStartsFromSilenceWithoutAClick) {
  const struct {
    const char* name;
    int item;
    bool viaStage3;
    int x, y;
    int32_t code;
  } cases[] = {
      {"o", scene::kWaveO, false, 395, 200, scene::kHotToSoundO},
      {"v", scene::kWaveV, false, 395, 325, scene::kHotToSoundV},
      {"a", scene::kWaveA, true, 385, 360, scene::kHotToSoundA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A stream of its own for each case: the recorder keeps every device's.
    audio_.reset();
    audio_ = std::make_unique<DiskAudio>((folder / "stream.raw").string());
    ASSERT_NO_FATAL_FAILURE(BuildWithSound());
    ASSERT_NO_FATAL_FAILURE(PlayToStage2());
    if (c.viaStage3) {
      ASSERT_NO_FATAL_FAILURE(Click(475, 405, scene::kHotNextStage));
    }
    const Stream stored = StoredSound(c.item);
    Span clicked;
    ASSERT_NO_FATAL_FAILURE(Click(c.x, c.y, c.code, clicked));
    WAIT_FOR(clicked.after + kLatency + kRate);
    const Stream s = Recorded();

    ASSERT_TRUE(SilentUntil(s, clicked.before)) << "a sound before the click";
    const size_t start =
        FindStart(s, stored, clicked.before, clicked.after + kLatency, kRate / 2, kSettle);
    ASSERT_LT(start, s.size()) << "not heard from its first sample";
    ASSERT_GT(start, 0u);
    const int onset = MaxStep(s, start - 1, start + kRate / 200);
    const int own = MaxStep(stored, 0, kRate);
    std::printf(
        "\"%s\" from silence: largest step in its first 5 ms %d, inside its first second %d\n",
        c.name, onset, own);
    RecordProperty(std::string("onset_step_") + c.name, onset);
    EXPECT_LE(onset, own) << "a click where the sound starts";
  }
}

TEST_F(SoundStagesTest, Stage5ToStage4StopsVAndStartsO) {
  ASSERT_NO_FATAL_FAILURE(BuildWithSound());
  ASSERT_NO_FATAL_FAILURE(PlayToStage2());
  Span toStage5, toStage4;
  ASSERT_NO_FATAL_FAILURE(Click(395, 325, scene::kHotToSoundV, toStage5));
  WAIT_FOR(toStage5.after + kLatency + 16384);
  ASSERT_NO_FATAL_FAILURE(Click(412, 230, scene::kHotToSoundO, toStage4));
  ASSERT_EQ(form->Scene.Stage, scene::kStageSoundO);
  EXPECT_TRUE(form->Timer1.Enabled()) << "the stage timer stays on";
  WAIT_FOR(toStage4.after + kLatency + kO.size() * 5 / 4);
  const Stream s = Recorded();

  EXPECT_TRUE(SilentUntil(s, toStage5.before)) << "a sound before stage 5";
  const size_t v = FindStart(s, kV, toStage5.before, toStage5.after + kLatency, 8192, kSettle);
  ASSERT_LT(v, s.size()) << "\"v\" is not heard in stage 5";
  // "v" alone, unbroken, up to the click on the "O" sign.
  const size_t vEnd = EndOfUnbroken(s, v, kV, kSettle);
  EXPECT_GE(vEnd, toStage4.before);
  EXPECT_LE(vEnd, toStage4.after + kLatency);
  // Past the fade of "v", "o" alone from its first sample and across its loop
  // point: "v" is silent and "o" loops.
  const size_t o = FindStart(s, kO, vEnd - std::min<size_t>(vEnd, 2), vEnd + kLatency,
                             kO.size() + 4096, kSettle);
  ASSERT_LT(o, s.size()) << "\"o\" is not heard alone after \"v\"";
  EXPECT_LE(o, vEnd + 1) << "a gap between \"v\" and \"o\"";
}

TEST_F(SoundStagesTest, Stage7ForcedByTheTicksFallsSilentForGood) {
  ASSERT_NO_FATAL_FAILURE(BuildWithSound());
  ASSERT_NO_FATAL_FAILURE(PlayToStage2());
  int f2 = dx::VK_F2;
  form->FormKeyDown(f2, 0);
  ASSERT_EQ(form->Scene.Threshold, 10);
  Span toStage4, forced;
  ASSERT_NO_FATAL_FAILURE(Click(395, 200, scene::kHotToSoundO, toStage4));
  WAIT_FOR(toStage4.after + kLatency + 8192);
  for (int i = 1; i < 10; ++i) Tick();
  ASSERT_EQ(form->Scene.Stage, scene::kStageSoundO) << "stage 7 before the 10th tick";
  Tick(forced);
  ASSERT_EQ(form->Scene.Stage, scene::kStageRunOut);
  // The run-out goes on to stage 9 and the timer stops; nothing sounds again.
  for (int i = 0; i < 4; ++i) Tick();
  ASSERT_EQ(form->Scene.Stage, scene::kStageEnd);
  EXPECT_FALSE(form->Timer1.Enabled());
  WAIT_FOR(forced.after + kLatency + 16384);
  const Stream s = Recorded();

  const size_t o = FindStart(s, kO, toStage4.before, toStage4.after + kLatency, 4096, kSettle);
  ASSERT_LT(o, s.size()) << "\"o\" is not heard in stage 4";
  const size_t fade = EndOfUnbroken(s, o, kO, kSettle);
  EXPECT_GE(fade, forced.before) << "silent before stage 7";
  EXPECT_LE(fade, forced.after + kLatency) << "went on long after stage 7";
  // A fade, never louder than "o" where it was, then zero to the end.
  const size_t last = LastNonZero(s);
  ASSERT_LT(last, s.size());
  EXPECT_LE(last + 1, fade + kSettle) << "not silent after the fade";
  for (size_t i = fade; i <= last; ++i) {
    const SampleFrame& want = kO[(i - o) % kO.size()];
    ASSERT_LE(std::abs(s[i].l), std::abs(want.l)) << "frame " << i;
    ASSERT_LE(std::abs(s[i].r), std::abs(want.r)) << "frame " << i;
  }
  EXPECT_GE(s.size() - last, 16384u) << "the silence does not last";
}

}  // namespace
