// SDL's disk audio driver as a test's ear: the driver writes the mixed output
// stream in about real time to a FIFO of the test's own, where a thread of
// the test's reads it, and the test looks for its sounds in what was read.
// Positions are counted in sample frames of that stream. The driver truncates
// a file each time a device is opened on it; the FIFO keeps every device's
// stream, one after the other, as the sound device closes while silent and
// opens again at the next sound; the time a device stays closed is not in
// the stream, which holds kClosedFrames of silence there instead.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Wave.h"

namespace testing_support {

struct SampleFrame {
  int16_t l = 0;
  int16_t r = 0;
  bool operator==(const SampleFrame&) const = default;
};
using Stream = std::vector<SampleFrame>;

// Sets SDL_AUDIODRIVER and SDL_DISKAUDIOFILE for the sound devices opened
// while it lives; removes the FIFO and both settings at its end.
class DiskAudio {
 public:
  // 93 ms.
  static constexpr size_t kClosedFrames = 4096;
  explicit DiskAudio(std::string path);
  ~DiskAudio();
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  // The same settings for a program the test starts, after the others it
  // gets.
  std::vector<std::string> Env(std::vector<std::string> others = {}) const {
    others.insert(others.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + path_});
    return others;
  }
  // Frames written so far. The driver writes through a stdio buffer, so the
  // stream trails the mixer by one or two device buffers.
  size_t Written() const;
  // Waits up to 10 s for the stream to reach `frames`; a machine under load
  // only makes this slower, never the content different.
  bool WaitFor(size_t frames) const;
  // The stream as written; whole only once the device is closed, which
  // flushes it.
  Stream Recorded() const;

 private:
  void Read();
  // Waits until the reader has taken what the FIFO holds.
  void Drain() const;
  std::string path_;
  std::atomic<int> fifo_{-1};  // the reader's end, while a device may write
  int wake_[2] = {-1, -1};     // written at the end, to stop the reader
  mutable std::mutex mutex_;
  std::vector<uint8_t> bytes_;
  std::thread reader_;
};

// The sample frames of a sound (16-bit stereo, as the stored sounds are).
Stream FramesOf(const dx::TWave& wave);

// How many frames from `at` on equal the sound played from its frame
// `soundAt`, looping.
size_t Matching(const Stream& s, size_t at, const Stream& sound, size_t soundAt);
// Where in [from, to) the sound begins from its first frame and then goes on
// unbroken for at least `frames`, looking only past the first `skip` frames
// (a fade-in, or the fade of another sound lying over them); s.size() if
// nowhere.
size_t FindStart(const Stream& s, const Stream& sound, size_t from, size_t to, size_t frames,
                 size_t skip = 0);
// Where the sound that began at `start` stops being the stored sound, its
// first `settle` frames (where it fades in) passed over.
size_t EndOfUnbroken(const Stream& s, size_t start, const Stream& sound, size_t settle);
// The loudest sample of the frames from `from` to `to`.
int Peak(const Stream& s, size_t from, size_t to);
// The first frame at or after `from` that is not silent, or s.size().
size_t FirstNonZero(const Stream& s, size_t from = 0);
// The last frame that is not silent, or s.size() when all are.
size_t LastNonZero(const Stream& s);

// A stream file of the running test's own (the name of a parameterised test
// holds a slash).
std::string StreamFile();
// The loudest sample the program plays while `ms` pass from now.
int PeakOver(const DiskAudio& audio, int ms);

}  // namespace testing_support

// Waits for the disk stream `audio` to reach `frames`, or fails the test.
#define WAIT_FOR_STREAM(audio, frames) \
  ASSERT_TRUE((audio).WaitFor(frames)) << "stream stuck at " << (audio).Written()
