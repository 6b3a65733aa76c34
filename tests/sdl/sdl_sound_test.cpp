// The sound device on SDL's disk audio driver: the driver writes the mixed
// output stream to a file in about real time, and the tests read it back and
// look for their own sounds in it. Positions are counted in sample frames of
// that stream.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Sound.h"
#include "platform/Wave.h"
#include "platform/sdl/SdlSound.h"
#include "support/DiskAudio.h"
#include "support/RecordingSoundDevice.h"
#include "support/SampleSteps.h"

namespace {

using testing_support::MaxStep;

using dx::SdlSoundDevice;

using testing_support::DiskAudio;
using testing_support::EndOfUnbroken;
using testing_support::FindStart;
using testing_support::FirstNonZero;
using testing_support::LastNonZero;
using testing_support::Matching;
using testing_support::Stream;
using Frame = testing_support::SampleFrame;

constexpr double kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A tone that loops without a seam: 440 Hz on the left (44 whole periods in
// 0.1 s, starting at its peak, so the first frame is audible) and a slow
// 10 Hz wave on the right (one period), which makes every offset inside the
// sound tell apart from every other.
Stream Tone(size_t frames, double leftHz, int leftAmp, double rightHz, int rightAmp) {
  Stream s(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    s[i].l = int16_t(std::lround(leftAmp * std::cos(2 * kPi * leftHz * t)));
    s[i].r = int16_t(std::lround(rightAmp * std::sin(2 * kPi * rightHz * t)));
  }
  return s;
}
const Stream kTone = Tone(4410, 440, 10000, 10, 6000);
const size_t N = kTone.size();
// The largest step between neighbouring frames of kTone is about 630; cutting
// it off at an arbitrary point jumps by up to 10000.
constexpr int kClickStep = 1000;
// Longer than any ramp of the device (a few milliseconds).
constexpr size_t kSettle = 600;
// 5 ms: a sound that fades in takes no longer than this to reach its level.
constexpr size_t kRamp = 221;

// A stored sound as the program keeps it: RIFF WAVE, PCM 2 x 16 bits, 44100 Hz.
std::vector<uint8_t> RiffWave(const Stream& s) {
  std::vector<int16_t> samples;
  for (const Frame& f : s) {
    samples.push_back(f.l);
    samples.push_back(f.r);
  }
  return testing_support::MakeWaveFile(samples);
}

// Where the sound heard from `from` on began, at its first frame: it fades in,
// so its first frame may have been silent. Past the fade the stream is the
// sound itself. s.size() if it is not there.
size_t StartOf(const Stream& s, const Stream& sound, size_t from = 0) {
  const size_t first = FirstNonZero(s, from);
  return FindStart(s, sound, first - std::min<size_t>(first, 1), first + 1,
                   std::min(sound.size() - kSettle, size_t(1024)), kSettle);
}

int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// Every test gets its own output file and reads it after closing the device,
// which flushes it.
class SdlSoundDisk : public ::testing::Test {
 protected:
  size_t Written() const { return audio_.Written(); }
  bool WaitFor(size_t frames) const { return audio_.WaitFor(frames); }
  Stream Recorded() const { return audio_.Recorded(); }

  std::unique_ptr<SdlSoundDevice> OpenRunning() {
    auto device = SdlSoundDevice::Open();
    EXPECT_NE(device, nullptr) << SDL_GetError();
    EXPECT_TRUE(WaitFor(1024)) << "the disk driver writes nothing";
    return device;
  }

  DiskAudio audio_{testing_support::StreamFile()};
};

#define WAIT_FOR(frames) WAIT_FOR_STREAM(audio_, frames)

TEST_F(SdlSoundDisk, LoopedSoundRepeatsSeamlesslyAndStopFadesOutWithoutAClick) {
  const auto file = RiffWave(kTone);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int b = device->CreateBuffer(dx::ParseWave(file));

  const size_t played = Written();
  device->PlayLooped(b);
  WAIT_FOR(played + 3 * N);
  const size_t stopped = Written();
  device->Stop(b);
  WAIT_FOR(stopped + 8192);
  device.reset();
  const Stream s = Recorded();

  EXPECT_GE(FirstNonZero(s, 0), played) << "sound before it was played";
  const size_t start = StartOf(s, kTone);
  ASSERT_LT(start, s.size()) << "not heard from its first sample";
  EXPECT_GE(start, played) << "sound before it was played";
  // Counted from the file's length at the call, so the file's own lag behind
  // the mixer is part of it.
  const size_t latency = start - played;
  RecordProperty("latency_frames", int(latency));
  std::printf("latency from PlayLooped to the first sample in the file: %zu frames\n", latency);
  EXPECT_LE(latency, 4096u);

  // Past its fade-in, frame for frame the stored sound, across at least two
  // loop points.
  const size_t fade = EndOfUnbroken(s, start, kTone, kSettle);
  EXPECT_GE(fade - start, 2 * N);
  EXPECT_GE(fade, stopped) << "stopped before Stop";
  EXPECT_LE(fade, stopped + 4096) << "went on long after Stop";

  // A fade of a few milliseconds, never louder than the sound, no click, and
  // silence for good after it.
  const size_t last = LastNonZero(s);
  ASSERT_LT(last, s.size());
  EXPECT_GE(last + 1 - fade, 100u) << "cut off instead of faded";
  EXPECT_LE(last + 1 - fade, size_t(kSettle));
  for (size_t i = fade; i <= last; ++i) {
    const Frame& t = kTone[(i - start) % N];
    ASSERT_LE(std::abs(s[i].l), std::abs(t.l)) << "frame " << i;
    ASSERT_LE(std::abs(s[i].r), std::abs(t.r)) << "frame " << i;
  }
  EXPECT_LT(MaxStep(s, fade - 1, last + 2), kClickStep);
  EXPECT_GE(s.size() - last, 4096u) << "silence does not last";
}

// Out of silence, looped or once: the sound begins at its first sample and
// fades in over a few milliseconds, never louder than the sound and stepping
// no more sharply than the sound itself does. kTone starts at its peak, so
// without the fade its first frame would jump by 10000.
TEST_F(SdlSoundDisk, FreshStartFadesInFromTheFirstSampleWithoutAClick) {
  const auto file = RiffWave(kTone);
  for (const bool looped : {true, false}) {
    SCOPED_TRACE(looped ? "PlayLooped" : "PlayOnce");
    auto device = OpenRunning();
    ASSERT_NE(device, nullptr);
    const int b = device->CreateBuffer(dx::ParseWave(file));
    const size_t played = Written();
    if (looped)
      device->PlayLooped(b);
    else
      device->PlayOnce(b);
    WAIT_FOR(played + 4096 + N);
    device.reset();
    const Stream s = Recorded();

    const size_t start = StartOf(s, kTone, played);
    ASSERT_LT(start, s.size()) << "not heard from its first sample";
    ASSERT_GT(start, 0u);
    EXPECT_EQ(s[start - 1], Frame{}) << "not from silence";
    for (size_t i = 0; i < kSettle; ++i) {
      ASSERT_LE(std::abs(s[start + i].l), std::abs(kTone[i].l)) << "frame " << i;
      ASSERT_LE(std::abs(s[start + i].r), std::abs(kTone[i].r)) << "frame " << i;
    }
    const int onset = MaxStep(s, start - 1, start + kRamp);
    const int own = MaxStep(kTone, 0, N);
    std::printf("fresh start: largest step in its first 5 ms %d, inside the sound %d\n", onset,
                own);
    EXPECT_LE(onset, own) << "a click where the sound starts";
    // A fade, not a cut, and over within 5 ms.
    EXPECT_NE(s[start + 100], kTone[100]) << "no fade-in";
    EXPECT_GE(Matching(s, start + kRamp, kTone, kRamp), N - kRamp) << "the fade lasts too long";
  }
}

TEST_F(SdlSoundDisk, PlayLoopedAgainRestartsFromTheFirstSampleInOneVoice) {
  const auto file = RiffWave(kTone);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int b = device->CreateBuffer(dx::ParseWave(file));

  device->PlayLooped(b);
  WAIT_FOR(Written() + N + N / 3);
  const size_t again = Written();
  device->PlayLooped(b);
  WAIT_FOR(again + 3 * N);
  device.reset();
  const Stream s = Recorded();

  const size_t start = StartOf(s, kTone);
  ASSERT_LT(start, s.size());
  const size_t first = EndOfUnbroken(s, start, kTone, kSettle);
  EXPECT_GE(first, again);

  // The restart: from some frame on (past its cross-fade) the stream is the
  // sound again from its beginning, and it begins where the first voice ended.
  const size_t restart =
      FindStart(s, kTone, first - std::min<size_t>(first, 2), first + 4096, N, kSettle);
  ASSERT_LT(restart, s.size()) << "never heard from its beginning again";
  EXPECT_LE(restart, first + 1) << "a gap before the restart";

  // One voice: the old and the new never add up above the sound's own peak,
  // and the change makes no click.
  EXPECT_LE(Peak(s, 0, s.size()), 10000);
  EXPECT_LT(MaxStep(s, first - 1, first + kSettle), kClickStep);
}

TEST_F(SdlSoundDisk, TwoBuffersMixAndTheSumSaturates) {
  const Stream loud = Tone(2205, 880, 30000, 20, -20000);
  const auto toneFile = RiffWave(kTone);
  const auto loudFile = RiffWave(loud);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int a = device->CreateBuffer(dx::ParseWave(toneFile));
  const int b = device->CreateBuffer(dx::ParseWave(loudFile));

  device->PlayLooped(a);
  WAIT_FOR(Written() + N / 2);
  const size_t once = Written();
  device->PlayOnce(b);
  WAIT_FOR(once + loud.size() + 2 * N);
  device.reset();
  const Stream s = Recorded();

  const size_t start = StartOf(s, kTone);
  ASSERT_LT(start, s.size());
  const size_t changed = EndOfUnbroken(s, start, kTone, kSettle);
  EXPECT_GE(changed, once);
  ASSERT_LT(changed + loud.size() + N, s.size());
  // The one-shot's frame i begun at `at`, added to the loop and saturated.
  const auto sum = [&](size_t at, size_t i) {
    const Frame& t = kTone[(at + i - start) % N];
    return Frame{Clamp16(t.l + loud[i].l), Clamp16(t.r + loud[i].r)};
  };
  // The one-shot fades in like every start, so its first frame may have left
  // the loop as it was.
  const size_t mixed =
      s[changed - 1 + kSettle] == sum(changed - 1, kSettle) ? changed - 1 : changed;
  int saturated = 0;
  for (size_t i = kSettle; i < loud.size(); ++i) {
    const Frame want = sum(mixed, i);
    ASSERT_EQ(s[mixed + i], want) << "frame " << i << " of the one-shot";
    saturated += want.l == 32767 || want.l == -32768;
  }
  EXPECT_GT(saturated, 0) << "the fixture does not reach the limit";
  // The one-shot has ended; the loop goes on alone where it was.
  const size_t after = mixed + loud.size();
  EXPECT_GE(Matching(s, after, kTone, (after - start) % N), N);
}

TEST_F(SdlSoundDisk, FocusLossSilencesWhileTheLoopGoesOn) {
  const auto file = RiffWave(kTone);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int b = device->CreateBuffer(dx::ParseWave(file));

  device->PlayLooped(b);
  WAIT_FOR(Written() + N);
  const size_t lost = Written();
  device->SetFocused(false);
  WAIT_FOR(lost + 8192);
  const size_t back = Written();
  device->SetFocused(true);
  WAIT_FOR(back + 2 * N);
  device.reset();
  const Stream s = Recorded();

  const size_t start = StartOf(s, kTone);
  ASSERT_LT(start, s.size());
  const size_t faded = EndOfUnbroken(s, start, kTone, kSettle);
  EXPECT_GE(faded, lost);
  const size_t silent = FirstNonZero(s, faded + kSettle);
  EXPECT_GE(silent, back) << "heard while not focused";
  EXPECT_GE(silent - faded, 4096u);
  ASSERT_LT(silent + kSettle, s.size()) << "not heard again";
  // Audible again at the place the loop has reached in the meantime.
  const size_t again = silent + kSettle;
  EXPECT_GE(Matching(s, again, kTone, (again - start) % N), N);
  EXPECT_LT(MaxStep(s, faded - 1, faded + kSettle), kClickStep);
  EXPECT_LT(MaxStep(s, silent - 1, again), kClickStep);
}

TEST_F(SdlSoundDisk, WaveListLoopsKeepsAndStopsThroughTheDevice) {
  const auto file = RiffWave(kTone);
  size_t played = 0, kept = 0, unlooped = 0, once = 0;
  {
    dx::TDXSound sound(SdlSoundDevice::Open());
    ASSERT_NE(sound.Device(), nullptr);
    ASSERT_TRUE(WaitFor(1024));
    dx::TDXWaveList waves(sound);
    waves.Items.emplace_back("o", file);
    waves.MakeBuffers();
    dx::TWaveCollectionItem& o = waves[0];

    played = Written();
    o.SetLooped(true);
    o.Play();
    WAIT_FOR(played + N + N / 2);
    kept = Written();
    o.SetLooped(true);
    WAIT_FOR(kept + N);
    unlooped = Written();
    o.SetLooped(false);
    WAIT_FOR(unlooped + 8192);
    // Not looped any more: the next Play is heard once.
    once = Written();
    o.Play();
    WAIT_FOR(once + N + 8192);
  }
  const Stream s = Recorded();

  const size_t start = StartOf(s, kTone);
  ASSERT_LT(start, s.size());
  EXPECT_GE(start, played);
  // Unbroken from Play through the second SetLooped(true) to SetLooped(false).
  const size_t end = EndOfUnbroken(s, start, kTone, kSettle);
  EXPECT_GE(end, unlooped);
  EXPECT_LE(end, unlooped + 4096);
  const size_t single = StartOf(s, kTone, end + kSettle);
  ASSERT_LT(single, s.size()) << "the one-shot was not heard";
  EXPECT_GE(single, once);
  EXPECT_EQ(EndOfUnbroken(s, single, kTone, kSettle), single + N);
  EXPECT_EQ(FirstNonZero(s, single + N), s.size()) << "the one-shot repeated";
}

// With no voice the mixer is not called: the device is paused from its
// opening on, and again as soon as a one-shot has ended or a stopped loop has
// faded out, while the stream goes on in silence (SDL writes it). A start
// resumes it, from the sound's first sample and without a click; focus
// changes alone do not.
TEST_F(SdlSoundDisk, MixerIsPausedWhileNoVoicePlaysAndAStartResumesIt) {
  const auto file = RiffWave(kTone);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int b = device->CreateBuffer(dx::ParseWave(file));
  // Stream frames that hold every buffer in flight between the mixer and
  // the file, and then some.
  constexpr size_t kQuiet = 8192;
  EXPECT_FALSE(device->Mixing()) << "mixing before any sound";
  EXPECT_EQ(device->MixCount(), 0u) << "mixed silence before any sound";
  device->SetFocused(false);
  device->SetFocused(true);
  EXPECT_FALSE(device->Mixing()) << "a focus change resumed the mixer";

  const size_t once = Written();
  device->PlayOnce(b);
  EXPECT_TRUE(device->Mixing());
  WAIT_FOR(once + N + kQuiet);
  EXPECT_FALSE(device->Mixing()) << "still mixing after the one-shot ended";
  const uint64_t afterOnce = device->MixCount();
  EXPECT_GT(afterOnce, 0u);
  EXPECT_LE(afterOnce, N / 512 + 8) << "the mixer went on long after the one-shot";
  WAIT_FOR(Written() + kQuiet);
  EXPECT_EQ(device->MixCount(), afterOnce) << "mixed while no voice played";

  const size_t looped = Written();
  device->PlayLooped(b);
  EXPECT_TRUE(device->Mixing());
  WAIT_FOR(looped + 2 * N);
  const size_t stopped = Written();
  device->Stop(b);
  WAIT_FOR(stopped + kQuiet);
  EXPECT_FALSE(device->Mixing()) << "still mixing after the loop faded out";
  const uint64_t afterLoop = device->MixCount();
  WAIT_FOR(Written() + kQuiet);
  EXPECT_EQ(device->MixCount(), afterLoop) << "mixed while no voice played";
  device.reset();
  const Stream s = Recorded();

  // Both sounds as they are stored, each from its first sample after silence,
  // faded in without a click; the loop faded out after Stop.
  const int own = MaxStep(kTone, 0, N);
  const size_t first = StartOf(s, kTone, once);
  ASSERT_LT(first, s.size()) << "the one-shot was not heard from its first sample";
  EXPECT_EQ(EndOfUnbroken(s, first, kTone, kSettle), first + N);
  const size_t second = StartOf(s, kTone, first + N);
  ASSERT_LT(second, s.size()) << "the loop was not heard from its first sample after the pause";
  EXPECT_GE(second, looped);
  EXPECT_EQ(s[second - 1], Frame{}) << "not from silence";
  EXPECT_LE(MaxStep(s, second - 1, second + kRamp), own) << "a click where the mixer resumed";
  const size_t fade = EndOfUnbroken(s, second, kTone, kSettle);
  EXPECT_GE(fade - second, 2 * N);
  const size_t last = LastNonZero(s);
  ASSERT_LT(last, s.size());
  EXPECT_GE(last + 1 - fade, 100u) << "cut off instead of faded";
  EXPECT_LE(last + 1 - fade, kSettle);
  EXPECT_LT(MaxStep(s, fade - 1, last + 2), kClickStep);
  EXPECT_GE(s.size() - last, kQuiet) << "the silence was not written on";
}

// After a second of silence the device is closed, and SDL's audio thread with
// it; the next start opens it again, and the sound begins at its first
// sample within the first buffers of the new stream (well within 50 ms) and
// fades in without a click, as from an open device.
TEST_F(SdlSoundDisk, AfterALongSilenceTheDeviceClosesAndTheNextSoundStartsAtOnceWithoutAClick) {
  const auto file = RiffWave(kTone);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int b = device->CreateBuffer(dx::ParseWave(file));
  device->PlayLooped(b);
  WAIT_FOR(Written() + N);
  device->Stop(b);
  EXPECT_TRUE(device->Opened()) << "closed at once, not after a silence";
  const auto silentFrom = std::chrono::steady_clock::now();
  while (device->Opened() &&
         std::chrono::steady_clock::now() - silentFrom < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(device->Opened()) << "the device stays open in silence";
  EXPECT_FALSE(device->Mixing());

  const size_t clicked = Written();
  const uint64_t before = SDL_GetTicks64();
  device->PlayLooped(b);
  const uint64_t opening = SDL_GetTicks64() - before;
  EXPECT_TRUE(device->Opened());
  EXPECT_TRUE(device->Mixing());
  WAIT_FOR(clicked + DiskAudio::kClosedFrames + 4096 + N);
  device.reset();
  const Stream s = Recorded();

  // The new stream begins after the closed device's silence.
  const size_t reopened = clicked + DiskAudio::kClosedFrames;
  const size_t start = StartOf(s, kTone, reopened);
  ASSERT_LT(start, s.size()) << "not heard from its first sample after the silence";
  std::printf("after a long silence: opened again in %llu ms, heard %zu frames into its stream\n",
              static_cast<unsigned long long>(opening), start - reopened);
  EXPECT_LE(start - reopened, size_t(2 * 512)) << "later than two device buffers";
  EXPECT_TRUE(std::all_of(s.begin() + ptrdiff_t(clicked), s.begin() + ptrdiff_t(start),
                          [](const Frame& f) { return f == Frame{}; }))
      << "not from silence";
  EXPECT_LE(MaxStep(s, start - 1, start + kRamp), MaxStep(kTone, 0, N))
      << "a click where the sound starts";
  EXPECT_NE(s[start + 100], kTone[100]) << "no fade-in";
}

// Requests the device cannot carry out change nothing and never stall the
// audio thread: an empty sound, buffers that do not exist, more one-shots
// than the mixer has voices.
TEST_F(SdlSoundDisk, RequestsItCannotHonourLeaveTheStreamGoing) {
  const auto file = RiffWave(kTone);
  auto device = OpenRunning();
  ASSERT_NE(device, nullptr);
  const int tone = device->CreateBuffer(dx::ParseWave(file));
  const int empty = device->CreateBuffer(dx::TWave{});

  device->PlayLooped(empty);
  device->PlayOnce(empty);
  device->Stop(empty);
  device->PlayLooped(-1);
  device->PlayOnce(tone + 5);
  device->Stop(tone + 5);
  WAIT_FOR(Written() + 4096);
  const size_t crowd = Written();
  for (int i = 0; i < 12; ++i) device->PlayOnce(tone);
  WAIT_FOR(crowd + N + 8192);
  device.reset();
  const Stream s = Recorded();

  const size_t start = FirstNonZero(s, 0);
  ASSERT_LT(start, s.size()) << "the one-shots were not heard";
  EXPECT_GE(start, crowd) << "an empty or unknown buffer made a sound";
  EXPECT_EQ(FirstNonZero(s, start + N + 1024), s.size()) << "a voice was left playing";
}

// Whether a device opens decides only whether there is sound: failing opens
// say nothing and leave SDL's audio shut.
TEST(SdlSoundOpen, OpensOnlyWithAWorkingDriver) {
  const struct {
    const char* name;
    const char* driver;
    const char* file;
    bool opens;
  } cases[] = {
      {"unknown driver", "nosuchdriver", nullptr, false},
      {"disk driver with a file that cannot be made", "disk", "/nonexistent-dir/out.raw", false},
      {"dummy driver, which plays nothing", "dummy", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.file != nullptr) setenv("SDL_DISKAUDIOFILE", c.file, 1);
    auto device = SdlSoundDevice::Open();
    EXPECT_EQ(device != nullptr, c.opens);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.opens);
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio left initialised";
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
}

TEST(SdlSoundOpen, WaveListWithoutADeviceDoesNothing) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  dx::TDXSound sound(SdlSoundDevice::Open());
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(sound.Device(), nullptr);
  const auto file = RiffWave(kTone);
  dx::TDXWaveList waves(sound);
  waves.Items.emplace_back("o", file);
  waves.MakeBuffers();
  waves[0].SetLooped(true);
  waves[0].Play();
  waves[0].SetLooped(false);
  waves[0].Play();
  EXPECT_FALSE(waves[0].Looped());
}

}  // namespace
