#pragma once
// post in its version 3, without glyph names: the italic angle, the underline and whether
// the font is of fixed pitch.
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct PostTable {
  static constexpr SfntTag Tag = SfntTagOf("post");
  uint32_t version = 0x00030000;
  int32_t italicAngle = 0;  // 16.16 degrees from the vertical, negative leaning right
  int16_t underlinePosition = 0;
  int16_t underlineThickness = 0;
  uint32_t isFixedPitch = 0;
  uint32_t minMemType42 = 0;  // memory use: not known
  uint32_t maxMemType42 = 0;
  uint32_t minMemType1 = 0;
  uint32_t maxMemType1 = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.italicAngle, t.underlinePosition, t.underlineThickness, t.isFixedPitch,
          t.minMemType42, t.maxMemType42, t.minMemType1, t.maxMemType1);
  }
};
static_assert(SfntRecordBytes<PostTable>() == 32);

SfntTableBuilder BuildPostTable;
