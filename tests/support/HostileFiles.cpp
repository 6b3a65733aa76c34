#include "support/HostileFiles.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "support/BmpFixtures.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::remove(path);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The header alone, then holes up to 4 GiB: no disk is used for them.
void Sparse(const fs::path& path, const Bmp& header) {
  Write(path, Encode(header));
  fs::resize_file(path, kSparseLength);
}

// The largest picture the reader makes: 16384 by 1024.
constexpr int32_t kWidest = 16384;
constexpr int32_t kTallestAtWidest = 1024;
constexpr uint64_t kLargestPicture = uint64_t(kWidest) * kTallestAtWidest * 4;

// Reads of pixel data end on 4 KB blocks of the file.
constexpr uint64_t kReadBlock = 4096;

std::optional<uint64_t> RefusedHeaderThen4GiB(const fs::path& p) {
  // JPEG compression (4) is refused when the info header is judged.
  Sparse(p, Bmp{.width = kWidest, .height = kTallestAtWidest, .bitCount = 32, .compression = 4});
  return 14 + 40;
}

std::optional<uint64_t> LargestPictureThen4GiB(const fs::path& p) {
  // Its rows of zeros, 64 MiB, lie in the holes; the rest is never read.
  Sparse(p, Bmp{.width = kWidest, .height = kTallestAtWidest, .bitCount = 32});
  return 14 + 40 + kLargestPicture;
}

std::optional<uint64_t> LargestRlePictureThen4GiB(const fs::path& p) {
  // Zeros are end-of-line codes: one more than there are rows is refused.
  Sparse(p, Bmp{.width = kWidest,
                .height = kTallestAtWidest,
                .bitCount = 8,
                .compression = kBiRle8,
                .clrUsed = 1,
                .palette = {dx::clWhite}});
  return kReadBlock;
}

std::optional<uint64_t> LinkToDevZero(const fs::path& p) {
  fs::remove(p);
  fs::create_symlink("/dev/zero", p);
  return 0;
}

std::optional<uint64_t> Fifo(const fs::path& p) {
  fs::remove(p);
  if (mkfifo(p.c_str(), 0644) != 0) return std::nullopt;
  return 0;
}

std::optional<uint64_t> Socket(const fs::path& p) {
  fs::remove(p);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (p.native().size() >= sizeof address.sun_path) return std::nullopt;
  std::strcpy(address.sun_path, p.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  // The socket's name stays in the folder after it is closed.
  const bool bound =
      fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  if (!bound) return std::nullopt;
  return 0;
}

std::optional<uint64_t> Folder(const fs::path& p) {
  fs::remove(p);
  fs::create_directory(p);
  return 0;
}

std::optional<uint64_t> GoodPictureThen4GiB(const fs::path& p) {
  const uint64_t size = fs::file_size(p);
  fs::resize_file(p, size + kSparseLength);
  return size;
}

std::optional<uint64_t> RlePictureThen4GiB(const fs::path& p) {
  // 4 by 2, two runs and the end of bitmap, in the file's first block.
  Write(p, Encode(Bmp{.width = 4,
                      .height = 2,
                      .bitCount = 8,
                      .compression = kBiRle8,
                      .clrUsed = 2,
                      .palette = {dx::clRed, dx::clLime},
                      .pixels = {4, 0, 0, 0, 4, 1, 0, 1}}));
  fs::resize_file(p, kSparseLength);
  return kReadBlock;
}

std::optional<uint64_t> SymlinkLoop(const fs::path& p) {
  fs::remove(p);
  fs::create_symlink(p.filename(), p);
  return 0;
}

std::optional<uint64_t> Empty(const fs::path& p) {
  fs::resize_file(p, 0);
  return 0;
}

std::optional<uint64_t> OffsetNear2To31(const fs::path& p) {
  std::vector<uint8_t> file =
      Encode(Bmp{.width = 2, .height = 2, .pixels = std::vector<uint8_t>(16)});
  Put32(file, kOffBitsAt, 0x7FFFFFF0);
  Write(p, file);
  return 14 + 40;
}

std::optional<uint64_t> MissingFolder(const fs::path& p) {
  fs::remove_all(p.parent_path());
  return 0;
}

std::optional<uint64_t> Unreadable(const fs::path& p) {
  fs::permissions(p, fs::perms::none);
  if (access(p.c_str(), R_OK) != 0) return 0;
  // Root reads any file; but a write-only kernel setting not even root may
  // open for reading.
  const fs::path writeOnly = "/proc/sys/vm/drop_caches";
  if (access(writeOnly.c_str(), R_OK) == 0 || !fs::exists(writeOnly)) return std::nullopt;
  fs::remove(p);
  fs::create_symlink(writeOnly, p);
  return 0;
}

}  // namespace

std::vector<HostileFile> HostileFiles() {
  using enum Outcome;
  return {
      {"RefusedHeaderThen4GiB", RefusedHeaderThen4GiB, NotValid, 0},
      {"LargestPictureThen4GiB", LargestPictureThen4GiB, Picture, kLargestPicture},
      {"LargestRlePictureThen4GiB", LargestRlePictureThen4GiB, NotValid, kLargestPicture},
      {"LinkToDevZero", LinkToDevZero, OpenError, 0},
      {"Fifo", Fifo, OpenError, 0},
      {"Socket", Socket, OpenError, 0},
      {"Folder", Folder, OpenError, 0},
      {"GoodPictureThen4GiB", GoodPictureThen4GiB, Picture, 0},
      {"RlePictureThen4GiB", RlePictureThen4GiB, Picture, 4 * 2 * 4},
      {"SymlinkLoop", SymlinkLoop, OpenError, 0},
      {"Empty", Empty, ReadError, 0},
      {"OffsetNear2To31", OffsetNear2To31, ReadError, 0},
      {"MissingFolder", MissingFolder, OpenError, 0},
      {"Unreadable", Unreadable, OpenError, 0},
  };
}

}  // namespace testing_support
