#pragma once
// maxp in its version 0.5, for fonts without glyph outlines: the number of glyphs.
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct MaxpTable {
  static constexpr SfntTag Tag = SfntTagOf("maxp");
  uint32_t version = 0x00005000;
  uint16_t numGlyphs = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.numGlyphs);
  }
};
static_assert(SfntRecordBytes<MaxpTable>() == 6);

SfntTableBuilder BuildMaxpTable;
