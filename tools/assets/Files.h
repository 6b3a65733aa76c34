// The file formats written: 24-bit Windows bitmaps, the fields of RIFF WAVE
// files; whole files written and read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Draw.h"
#include "assets/Png.h"

namespace assets {

void Put16(std::vector<uint8_t>& b, unsigned v);
void Put32(std::vector<uint8_t>& b, uint32_t v);
void PutTag(std::vector<uint8_t>& b, const char* tag);

// A 24-bit uncompressed bottom-up Windows bitmap with a 40-byte info header.
std::vector<uint8_t> EncodeBmp(const Image& im);
// A 32-bit bottom-up Windows bitmap with its alpha channel: a 108-byte
// (version 4) info header with the masks of the channels, as SDL's reader
// takes it for a window icon.
std::vector<uint8_t> EncodeBmpWithAlpha(const RgbaImage& im);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace assets
