#pragma once
// hmtx: per glyph id the advance and left side bearing in font units; the glyphs after
// hhea's numberOfHMetrics share the last advance and store their bearing alone.
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct LongHorMetric {
  uint16_t advanceWidth = 0;
  int16_t lsb = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.advanceWidth, t.lsb);
  }
};
static_assert(SfntRecordBytes<LongHorMetric>() == 4);

// Needs hhea (numberOfHMetrics).
SfntTableBuilder BuildHmtxTable;
