#pragma once
// Just enough of PNG to read back what pango-view draws: 8-bit grey, grey with alpha, RGB
// or RGBA, not interlaced.
#include <cstdint>
#include <string>
#include <vector>

namespace otbtest {

struct InkImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> ink;  // per pixel, row by row: 1 where it is dark over white
  uint32_t partial = 0;      // pixels neither wholly dark nor wholly light, or coloured
  bool At(uint32_t x, uint32_t y) const { return ink[size_t{y} * width + x] != 0; }
};

bool ReadPngInk(const std::string& path, InkImage& image, std::string* error);

}  // namespace otbtest
