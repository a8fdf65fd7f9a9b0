#pragma once
// hhea: the horizontal line metrics and the extremes of the advances and bearings, and how
// many of hmtx's entries hold an advance.
#include <array>
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct HheaTable {
  static constexpr SfntTag Tag = SfntTagOf("hhea");
  uint32_t version = 0x00010000;
  int16_t ascender = 0;
  int16_t descender = 0;
  int16_t lineGap = 0;
  uint16_t advanceWidthMax = 0;
  int16_t minLeftSideBearing = 0;
  int16_t minRightSideBearing = 0;
  int16_t xMaxExtent = 0;
  int16_t caretSlopeRise = 0;
  int16_t caretSlopeRun = 0;
  int16_t caretOffset = 0;
  std::array<int16_t, 4> reserved{};
  int16_t metricDataFormat = 0;
  uint16_t numberOfHMetrics = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.ascender, t.descender, t.lineGap, t.advanceWidthMax, t.minLeftSideBearing,
          t.minRightSideBearing, t.xMaxExtent, t.caretSlopeRise, t.caretSlopeRun, t.caretOffset,
          t.reserved, t.metricDataFormat, t.numberOfHMetrics);
  }
};
static_assert(SfntRecordBytes<HheaTable>() == 36);

SfntTableBuilder BuildHheaTable;
