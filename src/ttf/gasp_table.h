#pragma once
// gasp: how a rasteriser treats the outlines at each size.
#include <cstdint>
#include <vector>

constexpr uint16_t GaspGridfit = 0x0001;
constexpr uint16_t GaspDoGray = 0x0002;
constexpr uint16_t GaspSymmetricGridfit = 0x0004;
constexpr uint16_t GaspSymmetricSmoothing = 0x0008;

struct GaspRange {
  uint16_t rangeMaxPpem = 0xFFFF;  // the last size of the range
  uint16_t behavior = 0;
};

struct GaspTable {
  uint16_t version = 1;
  std::vector<GaspRange> ranges;  // ascending, the last ending at 0xFFFF
};

// Outlines on whole pixels: smoothed at every size, never grid-fitted, so that no
// rasteriser moves a point (smoothing leaves pixels that an edge does not cross whole).
GaspTable PixelOutlineGasp();

void WriteGaspTable(const GaspTable& gasp, std::vector<uint8_t>& out);
