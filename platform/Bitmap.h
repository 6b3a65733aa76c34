// Windows bitmap reader.
//
// Pictures under Data1 are files anyone can replace, so this is the program's
// one reader of outside input. It decodes from memory (the file is read whole
// first) and maps every failure to one of three messages:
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

// Decodes a complete .bmp file image. Throws EReadError or EInvalidGraphic.
TPicture DecodeBitmap(std::span<const uint8_t> file);

// Reads the file named as written in the picture table (backslashes are folder
// separators, below the folder PicturePath chooses) and decodes it. Throws
// EFOpenError("Cannot open file <name>") with the name exactly as given, or
// what DecodeBitmap throws.
TPicture LoadBitmapFile(const std::string& name);

}  // namespace dx
