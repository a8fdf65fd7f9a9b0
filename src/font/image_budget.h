#pragma once
// How many bytes of glyph images a font may hold for the bytes of font data it was read
// from. A BDF row line can stand for a row of any width and a small glyph for a whole
// terminal cell, and scaling multiplies every image, so a few hundred bytes could
// otherwise ask for gigabytes.
#include <cstdint>

// The images, counted as if every row were padded to 8 bytes (so whatever layout is asked
// for), may take at most 64 MiB plus 64 bytes for every byte of font data read. The largest
// real bitmap fonts take well under one byte of image per byte of text, and Unifont scaled
// 8 times still fits.
constexpr int64_t ImageAllowanceBytes = int64_t{64} << 20;
constexpr int64_t ImageBytesPerTextByte = 64;

inline bool ImageBytesAllowed(int64_t imageBytes, int64_t textBytes) {
  return imageBytes <= ImageAllowanceBytes + ImageBytesPerTextByte * textBytes;
}
