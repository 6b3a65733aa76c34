/*
 * Records what SDL's disk audio driver plays and finds sounds in the recording. A reader thread
 * moves bytes from the FIFO into bytes_ under mutex_, while the queries first drain the FIFO and
 * then take the same lock. The object must exist before the sound device is opened, because the
 * driver finds the FIFO through the environment set here. The free functions work on copies of the
 * stream, in frames.
 */
#include "support/DiskAudio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

namespace testing_support {

DiskAudio::DiskAudio(std::string path) : path_(std::move(path)) {
  // mkfifo fails on a name already in use, so a leftover is removed first.
  std::remove(path_.c_str());
  if (mkfifo(path_.c_str(), 0600) == 0 && pipe2(wake_, O_CLOEXEC) == 0)
    reader_ = std::thread([this] { Read(); });
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
}

DiskAudio::~DiskAudio() {
  // The reader sleeps in poll without a timeout, so a byte in the wake pipe is what ends it. It
  // must be joined before the descriptors it polls are closed.
  if (reader_.joinable()) {
    const char end = 0;
    if (write(wake_[1], &end, 1) == 1)
      reader_.join();
    else
      reader_.detach();
  }
  for (const int fd : {wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
  std::remove(path_.c_str());
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

// One device's stream at a time: read until its writer closes the FIFO (an
// end with every byte read), then, when the next device writes, the silence
// of a closed device before its stream.
void DiskAudio::Read() {
  uint8_t chunk[65536];
  bool closedBefore = false;
  for (;;) {
    // O_NONBLOCK lets the open succeed with no writer yet; a blocking open would wait where the
    // wake pipe cannot reach. The FIFO is opened afresh after each writer, as the old descriptor
    // would go on reporting a hang-up.
    const int fifo = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) return;
    fifo_ = fifo;
    bool wrote = false;
    for (;;) {
      pollfd fds[2] = {{fifo, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      // An interrupted poll leaves both revents at 0 and so just goes round again.
      if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
      if (fds[1].revents != 0) {
        fifo_ = -1;
        close(fifo);
        return;
      }
      if (fds[0].revents == 0) continue;
      // Out of the FIFO and into the stream under the lock, so that Drain
      // never sees the FIFO empty while bytes are between the two.
      const std::lock_guard<std::mutex> lock(mutex_);
      const ssize_t n = read(fifo, chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      // The silence goes in at the next device's first bytes, not at the close, so a recording
      // never ends in silence that was not played: 4096 frames of 4 bytes, 16384 zeros.
      if (!wrote && closedBefore)
        bytes_.insert(bytes_.end(), kClosedFrames * sizeof(SampleFrame), 0);
      wrote = true;
      bytes_.insert(bytes_.end(), chunk, chunk + n);
    }
    {
      // Cleared and closed under the lock, so Drain cannot query a descriptor that has just been
      // closed.
      const std::lock_guard<std::mutex> lock(mutex_);
      fifo_ = -1;
      close(fifo);
    }
    closedBefore = closedBefore || wrote;
  }
}

// Gives up without a sign after 10000 tries of 100 microseconds, at least a second in all.
void DiskAudio::Drain() const {
  // What a device has written into the FIFO is the stream's already.
  for (int tries = 0; tries < 10000; ++tries) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      int pending = 0;
      const int fifo = fifo_;
      if (fifo < 0 || ioctl(fifo, FIONREAD, &pending) != 0 || pending == 0) return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

size_t DiskAudio::Written() const {
  Drain();
  const std::lock_guard<std::mutex> lock(mutex_);
  // A frame only partly read is left out: 10 bytes count as 2 frames.
  return bytes_.size() / sizeof(SampleFrame);
}

bool DiskAudio::WaitFor(size_t frames) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Written() < frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

Stream DiskAudio::Recorded() const {
  Drain();
  const std::lock_guard<std::mutex> lock(mutex_);
  Stream s(bytes_.size() / sizeof(SampleFrame));
  std::memcpy(s.data(), bytes_.data(), s.size() * sizeof(SampleFrame));
  return s;
}

// The sound must not be empty, as its length is the divisor. In a sound of 1000 frames, a soundAt
// of 998 compares frames 998, 999, 0, 1 and so on.
size_t Matching(const Stream& s, size_t at, const Stream& sound, size_t soundAt) {
  size_t n = 0;
  while (at + n < s.size() && s[at + n] == sound[(soundAt + n) % sound.size()]) ++n;
  return n;
}

size_t FindStart(const Stream& s, const Stream& sound, size_t from, size_t to, size_t frames,
                 size_t skip) {
  // The result is where the sound began, not where the comparison did: with a skip of 50, r = 100
  // compares s[150] with sound[50] and returns 100.
  for (size_t r = from; r < to && r + skip < s.size(); ++r)
    if (Matching(s, r + skip, sound, skip) >= frames) return r;
  return s.size();
}

size_t EndOfUnbroken(const Stream& s, size_t start, const Stream& sound, size_t settle) {
  // With start 1000, settle 200 and 300 matching frames this is 1500; if none match, it is 1200.
  return start + settle + Matching(s, start + settle, sound, settle);
}

size_t FirstNonZero(const Stream& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] != SampleFrame{}) return i;
  return s.size();
}

size_t LastNonZero(const Stream& s) {
  for (size_t i = s.size(); i > 0; --i)
    if (s[i - 1] != SampleFrame{}) return i - 1;
  return s.size();
}

Stream FramesOf(const dx::TWave& wave) {
  Stream s(wave.Data.size() / sizeof(SampleFrame));
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t* p = wave.Data.data() + i * sizeof(SampleFrame);
    // Built from little-endian bytes whatever the machine's order: 0x34, 0x12 gives 0x1234, and
    // 0xFF, 0xFF gives -1.
    s[i] = {int16_t(uint16_t(p[0] | p[1] << 8)), int16_t(uint16_t(p[2] | p[3] << 8))};
  }
  return s;
}

int Peak(const Stream& s, size_t from, size_t to) {
  int peak = 0;
  // Widened to int before abs, so -32768 counts as 32768. An empty range gives 0.
  for (size_t i = from; i < std::min(to, s.size()); ++i)
    peak = std::max({peak, std::abs(int(s[i].l)), std::abs(int(s[i].r))});
  return peak;
}

std::string StreamFile() {
  // Call this only while a test runs; outside one, current_test_info() is null.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return ::testing::TempDir() + "stream_" + name + "_" + std::to_string(getpid()) + ".raw";
}

int PeakOver(const DiskAudio& audio, int ms) {
  const size_t from = audio.Written();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  // The two calls may run in either order; Peak clips its end to the copy's length, should
  // Written() count more.
  return Peak(audio.Recorded(), from, audio.Written());
}

}  // namespace testing_support
