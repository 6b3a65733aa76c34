// Windows bitmap reader.
//
// Pictures under Data1 are files anyone can replace, so this is the program's
// one reader of outside input. It reads the headers first and then only the
// bytes the picture they declare needs, from a file or from memory through the
// same decoder, and maps every failure to one of three messages:
//   "Cannot open file %s"        the file cannot be opened or read;
//   "Stream read error"          bytes the format requires are missing;
//   "Bitmap image is not valid"  bytes are present but hold values we refuse.
// (The full classification rule is documented in Bitmap.cpp's header block.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "Surface16.h"

namespace dx {

class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kBitmapNotValid = "Bitmap image is not valid";

// Where the decoder takes a file's bytes from. It asks only for ranges inside
// Size(), in file order, a piece at a time.
class BitmapSource {
 public:
  virtual ~BitmapSource() = default;
  // The file's length, as the decoder judges it.
  virtual uint64_t Size() const = 0;
  // Copies the bytes from `offset` into `out` and returns how many it copied:
  // all of them, or fewer where the file has become shorter than Size().
  virtual size_t Read(uint64_t offset, std::span<uint8_t> out) = 0;
};

// A file image held in memory.
class BitmapMemory final : public BitmapSource {
 public:
  explicit BitmapMemory(std::span<const uint8_t> file) : file_(file) {}
  uint64_t Size() const override { return file_.size(); }
  size_t Read(uint64_t offset, std::span<uint8_t> out) override;

 private:
  std::span<const uint8_t> file_;
};

// An open picture file. Opening never blocks and keeps regular files only: a
// FIFO, a device, a socket or a folder is refused at once, like a file that
// is missing or cannot be opened, with EFOpenError(openError). A read that
// fails later throws the same. Size() is the length the file had when opened.
class BitmapFile final : public BitmapSource {
 public:
  BitmapFile(const std::string& path, std::string openError);
  ~BitmapFile() override;
  BitmapFile(const BitmapFile&) = delete;
  BitmapFile& operator=(const BitmapFile&) = delete;
  uint64_t Size() const override { return size_; }
  size_t Read(uint64_t offset, std::span<uint8_t> out) override;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string openError_;
};

// The most pixels one picture may have: 16384 by 1024.
inline constexpr int64_t kMostPicturePixels = int64_t(1) << 24;

// Decodes a .bmp file. Throws EReadError or EInvalidGraphic, and what the
// source's Read throws. A picture of more than mostPixels pixels (or of
// kMostPicturePixels, whichever is fewer) is not valid, found from its header
// before anything is allocated.
TPicture DecodeBitmap(BitmapSource& file, int64_t mostPixels = kMostPicturePixels);
// The same for a complete file image in memory.
TPicture DecodeBitmap(std::span<const uint8_t> file, int64_t mostPixels = kMostPicturePixels);

// Reads the file named as written in the picture table (backslashes are folder
// separators, below the folder PicturePath chooses) and decodes it. Throws
// EFOpenError("Cannot open file <name>") with the name exactly as given, or
// what DecodeBitmap throws.
TPicture LoadBitmapFile(const std::string& name, int64_t mostPixels = kMostPicturePixels);

}  // namespace dx
