#pragma once
// head: the font header (revision, units per em, the box of every glyph, the style bits).
#include <cstddef>
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct HeadTable {
  static constexpr SfntTag Tag = SfntTagOf("head");
  uint32_t version = 0x00010000;
  uint32_t fontRevision = 0;  // 16.16
  uint32_t checksumAdjustment = 0;
  uint32_t magicNumber = 0x5F0F3CF5;
  uint16_t flags = 0;
  uint16_t unitsPerEm = 0;
  int64_t created = 0;  // seconds since 1904-01-01
  int64_t modified = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t macStyle = 0;
  uint16_t lowestRecPPEM = 0;
  int16_t fontDirectionHint = 0;
  int16_t indexToLocFormat = 0;
  int16_t glyphDataFormat = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.fontRevision, t.checksumAdjustment, t.magicNumber, t.flags, t.unitsPerEm,
          t.created, t.modified, t.xMin, t.yMin, t.xMax, t.yMax, t.macStyle, t.lowestRecPPEM,
          t.fontDirectionHint, t.indexToLocFormat, t.glyphDataFormat);
  }
};
static_assert(SfntRecordBytes<HeadTable>() == 54);

// Where checksumAdjustment lies: the file assembly sets it once the file is whole.
constexpr size_t HeadChecksumAdjustmentOffset = 8;

// checksumAdjustment is left 0.
SfntTableBuilder BuildHeadTable;
