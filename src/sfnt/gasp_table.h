#pragma once
// gasp: how a rasteriser treats the outlines at each size.
#include <cstdint>

#include "sfnt/sfnt_tables.h"

constexpr uint16_t GaspGridfit = 0x0001;
constexpr uint16_t GaspDoGray = 0x0002;
constexpr uint16_t GaspSymmetricGridfit = 0x0004;
constexpr uint16_t GaspSymmetricSmoothing = 0x0008;

struct GaspRange {
  uint16_t rangeMaxPpem = 0xFFFF;  // the last size of the range
  uint16_t behavior = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.rangeMaxPpem, t.behavior);
  }
};

// One range for every size: outlines on whole pixels are smoothed, never grid-fitted, so
// that no rasteriser moves a point (smoothing leaves whole every pixel no edge crosses).
struct GaspTable {
  static constexpr SfntTag Tag = SfntTagOf("gasp");
  uint16_t version = 1;
  uint16_t numRanges = 1;
  GaspRange range{0xFFFF, GaspDoGray | GaspSymmetricSmoothing};

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.numRanges, t.range);
  }
};
static_assert(SfntRecordBytes<GaspTable>() == 8);

SfntTableBuilder BuildGaspTable;
