// The mixer on its own, without a device: a table of timelines (calls at
// given output frames) and what the stream they make must hold. Positions
// are output frames; the ramp is Mixer::kRampFrames long.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Mixer.h"
#include "support/NamedCases.h"
#include "support/RecordingSoundDevice.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

constexpr int kRamp = dx::Mixer::kRampFrames;

// The sounds every case may play, as sound numbers 0 to 5.
enum SoundNo : int {
  kLevel = 0,      // 2000 frames at +10000 left, -10000 right
  kCount = 1,      // 1000 frames, frame i at 10 * i on both sides
  kShortLoop = 2,  // 300 frames, frame i at 10 * i
  kLoud = 3,       // 2000 frames at +30000 left, -30000 right
  kEmpty = 4,      // no frames at all
  kSmall = 5,      // 2000 frames at 1000 on both sides
};

std::vector<int16_t> Constant(size_t frames, int16_t left, int16_t right) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i) {
    s.push_back(left);
    s.push_back(right);
  }
  return s;
}

std::vector<int16_t> Counting(size_t frames) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i) {
    s.push_back(int16_t(10 * i));
    s.push_back(int16_t(10 * i));
  }
  return s;
}

enum class Op { Once, Loop, Stop, Blur, Focus };
struct Call {
  size_t at;  // before output frame `at` is mixed
  Op op;
  int sound = kLevel;
};

// The output, frame by frame, and whether Mix said a voice was left after it.
struct Stream {
  std::vector<int16_t> left, right;
  std::vector<bool> sounding;
  std::vector<bool> fromSilence;  // the start calls' answers, in order
};

struct MixerCase {
  const char* name;
  std::vector<Call> calls;
  size_t frames;
  std::function<void(const Stream&)> check;
};

class MixerTimeline : public ::testing::TestWithParam<MixerCase> {
 protected:
  std::vector<std::vector<uint8_t>> files{
      testing_support::MakeWaveFile(Constant(2000, 10000, -10000)),
      testing_support::MakeWaveFile(Counting(1000)),
      testing_support::MakeWaveFile(Counting(300)),
      testing_support::MakeWaveFile(Constant(2000, 30000, -30000)),
      testing_support::MakeWaveFile(std::vector<int16_t>{}),
      testing_support::MakeWaveFile(Constant(2000, 1000, 1000)),
  };

  Stream Run(const MixerCase& c) {
    dx::Mixer mixer;
    for (const auto& f : files) mixer.AddSound(dx::ParseWave(f));
    Stream s;
    size_t next = 0;
    for (size_t f = 0; f < c.frames; ++f) {
      for (; next < c.calls.size() && c.calls[next].at == f; ++next) {
        const Call& call = c.calls[next];
        switch (call.op) {
          case Op::Once:
            s.fromSilence.push_back(mixer.PlayOnce(call.sound));
            break;
          case Op::Loop:
            s.fromSilence.push_back(mixer.PlayLooped(call.sound));
            break;
          case Op::Stop:
            mixer.Stop(call.sound);
            break;
          case Op::Blur:
            mixer.SetFocused(false);
            break;
          case Op::Focus:
            mixer.SetFocused(true);
            break;
        }
      }
      int16_t out[2] = {1, 1};
      s.sounding.push_back(mixer.Mix(out, 1));
      s.left.push_back(out[0]);
      s.right.push_back(out[1]);
    }
    return s;
  }
};

TEST_P(MixerTimeline, StreamHoldsWhatTheCallsAskFor) {
  const Stream s = Run(GetParam());
  GetParam().check(s);
}

// The level of a voice of constant `level` `k` frames into its fade-in.
int FadeIn(int level, int k) { return level * std::min(k, kRamp) / kRamp; }

void SilentFrom(const Stream& s, size_t from) {
  for (size_t f = from; f < s.left.size(); ++f) {
    ASSERT_EQ(s.left[f], 0) << "frame " << f;
    ASSERT_EQ(s.right[f], 0) << "frame " << f;
    ASSERT_FALSE(s.sounding[f]) << "frame " << f;
  }
}

const MixerCase kMixerCases[] = {
    {"NothingPlaysUntilAStartAndAStartOutOfSilenceSaysSo",
     {{100, Op::Once, kLevel}, {101, Op::Loop, kCount}},
     150,
     [](const Stream& s) {
       for (size_t f = 0; f < 100; ++f) {
         EXPECT_EQ(s.left[f], 0);
         EXPECT_FALSE(s.sounding[f]);
       }
       EXPECT_TRUE(s.sounding[100]);
       EXPECT_EQ(s.fromSilence, (std::vector<bool>{true, false}));
     }},
    {"StartFadesInFromTheFirstSample",
     {{0, Op::Once, kLevel}},
     2100,
     [](const Stream& s) {
       for (int k = 0; k < 2000; ++k) {
         ASSERT_EQ(s.left[size_t(k)], FadeIn(10000, k)) << "frame " << k;
         ASSERT_EQ(s.right[size_t(k)], FadeIn(-10000, k)) << "frame " << k;
       }
       // A one-shot ends with its last sample, and the mixer falls silent.
       EXPECT_TRUE(s.sounding[1998]);
       EXPECT_FALSE(s.sounding[1999]);
       SilentFrom(s, 2000);
     }},
    {"StopFadesOutOverTheRampAndFreesTheVoice",
     {{0, Op::Loop, kLevel}, {500, Op::Stop, kLevel}},
     1000,
     [](const Stream& s) {
       for (int k = 0; k < kRamp; ++k)
         ASSERT_EQ(s.left[size_t(500 + k)], 10000 * (kRamp - k) / kRamp) << "frame " << 500 + k;
       EXPECT_TRUE(s.sounding[size_t(500 + kRamp - 2)]);
       EXPECT_FALSE(s.sounding[size_t(500 + kRamp - 1)]);
       SilentFrom(s, size_t(500 + kRamp));
     }},
    {"LoopingAgainIsOneVoiceFromTheFirstSample",
     {{0, Op::Loop, kCount}, {500, Op::Loop, kCount}, {510, Op::Loop, kCount}},
     1500,
     [](const Stream& s) {
       // Across the cross-fades never above the first voice unfaded.
       for (size_t f = 500; f < 510 + size_t(kRamp); ++f)
         ASSERT_LE(s.left[f], 10 * int(f)) << "frame " << f;
       // Past them, one voice that began at frame 510 from its first sample,
       // looping after its 1000 frames.
       for (size_t f = 510 + size_t(kRamp); f < 1500; ++f)
         ASSERT_EQ(s.left[f], 10 * int((f - 510) % 1000)) << "frame " << f;
     }},
    {"LoopWrapsToItsFirstSample",
     {{0, Op::Loop, kShortLoop}},
     1300,
     [](const Stream& s) {
       for (size_t f = size_t(kRamp); f < 1300; ++f) {
         ASSERT_EQ(s.left[f], 10 * int(f % 300)) << "frame " << f;
         ASSERT_TRUE(s.sounding[f]);
       }
     }},
    {"TwoSoundsAddAndTheSumSaturates",
     {{0, Op::Loop, kLoud}, {0, Op::Once, kLoud}, {0, Op::Once, kLevel}},
     600,
     [](const Stream& s) {
       for (size_t f = size_t(kRamp); f < 600; ++f) {
         ASSERT_EQ(s.left[f], INT16_MAX) << "frame " << f;
         ASSERT_EQ(s.right[f], INT16_MIN) << "frame " << f;
       }
       // Below the limit the voices simply add.
       EXPECT_EQ(s.left[20], 2 * FadeIn(30000, 20) + FadeIn(10000, 20));
     }},
    {"OutOfFocusTheOutputFadesWhileTheVoiceGoesOn",
     {{0, Op::Loop, kShortLoop}, {400, Op::Blur}, {900, Op::Focus}},
     1400,
     [](const Stream& s) {
       for (size_t f = 400 + size_t(kRamp); f < 900; ++f) {
         ASSERT_EQ(s.left[f], 0) << "frame " << f;
         ASSERT_TRUE(s.sounding[f]) << "frame " << f;
       }
       // Back at the place the loop has reached meanwhile.
       for (size_t f = 900 + size_t(kRamp); f < 1400; ++f)
         ASSERT_EQ(s.left[f], 10 * int(f % 300)) << "frame " << f;
     }},
    {"SoundsThatCannotPlayLeaveItSilent",
     {{0, Op::Loop, kEmpty}, {1, Op::Once, 99}, {2, Op::Loop, -1}, {3, Op::Stop, 99}},
     50,
     [](const Stream& s) {
       EXPECT_EQ(s.fromSilence, (std::vector<bool>{false, false, false}));
       SilentFrom(s, 0);
     }},
    {"MoreOneShotsThanVoicesTakeTheQuietestSlots",
     {{0, Op::Once, kSmall},
      {1, Op::Once, kSmall},
      {2, Op::Once, kSmall},
      {3, Op::Once, kSmall},
      {4, Op::Once, kSmall},
      {5, Op::Once, kSmall},
      {6, Op::Once, kSmall},
      {7, Op::Once, kSmall},
      {8, Op::Once, kSmall},
      {9, Op::Once, kSmall}},
     400,
     [](const Stream& s) {
       // The ninth and tenth starts each replace the voice begun last, the
       // quietest in its fade-in: eight voices at full level past the fades.
       for (size_t f = 9 + size_t(kRamp); f < 400; ++f)
         ASSERT_EQ(s.left[f], 8 * 1000) << "frame " << f;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, MixerTimeline, ::testing::ValuesIn(kMixerCases), CaseName());

}  // namespace
