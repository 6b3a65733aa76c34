// What a broken or tampered Data1 folder may hold where a picture belongs:
// sparse files of gigabytes, a device, a FIFO, a socket, a folder, a good
// picture with gigabytes after it, and the plainer faults. Made for the
// reader's file tests and for the program at start-up alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace testing_support {

enum class Outcome { Picture, OpenError, ReadError, NotValid };

struct HostileFile {
  const char* name;
  // Turns the good picture at `path` into this file. Returns how many of the
  // file's bytes the reader needs to read, or nothing where this machine
  // cannot make it (an unreadable file where everything can be read).
  std::optional<uint64_t> (*make)(const std::filesystem::path& path);
  Outcome outcome;
  // The largest allocation the reader may make for it, beyond the good
  // picture's: the picture its header declares, 4 bytes a pixel.
  uint64_t pictureBytes;
};

std::vector<HostileFile> HostileFiles();

// 4 GiB, the length of the sparse files.
inline constexpr uint64_t kSparseLength = uint64_t(4) << 30;

}  // namespace testing_support
