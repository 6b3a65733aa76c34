#include "support/DiskAudio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

namespace testing_support {

DiskAudio::DiskAudio(std::string path) : path_(std::move(path)) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
}

DiskAudio::~DiskAudio() {
  std::remove(path_.c_str());
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

size_t DiskAudio::Written() const {
  struct stat st {};
  return stat(path_.c_str(), &st) == 0 ? size_t(st.st_size) / sizeof(SampleFrame) : 0;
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
  std::ifstream in(path_, std::ios::binary);
  Stream s;
  SampleFrame f;
  while (in.read(reinterpret_cast<char*>(&f), sizeof f)) s.push_back(f);
  return s;
}

size_t Matching(const Stream& s, size_t at, const Stream& sound, size_t soundAt) {
  size_t n = 0;
  while (at + n < s.size() && s[at + n] == sound[(soundAt + n) % sound.size()]) ++n;
  return n;
}

size_t FindStart(const Stream& s, const Stream& sound, size_t from, size_t to, size_t frames,
                 size_t skip) {
  for (size_t r = from; r < to && r + skip < s.size(); ++r)
    if (Matching(s, r + skip, sound, skip) >= frames) return r;
  return s.size();
}

size_t EndOfUnbroken(const Stream& s, size_t start, const Stream& sound, size_t settle) {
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
    s[i] = {int16_t(uint16_t(p[0] | p[1] << 8)), int16_t(uint16_t(p[2] | p[3] << 8))};
  }
  return s;
}

int Peak(const Stream& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i)
    peak = std::max({peak, std::abs(int(s[i].l)), std::abs(int(s[i].r))});
  return peak;
}

std::string StreamFile() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return ::testing::TempDir() + "stream_" + name + "_" + std::to_string(getpid()) + ".raw";
}

int PeakOver(const DiskAudio& audio, int ms) {
  const size_t from = audio.Written();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return Peak(audio.Recorded(), from, audio.Written());
}

}  // namespace testing_support
