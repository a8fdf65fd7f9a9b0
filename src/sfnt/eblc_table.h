#pragma once
// EBLC: per strike its line metrics and where each glyph's image lies in EBDT, in index
// subtables laid out as bitmap_runs.h says.
#include <cstdint>

#include "sfnt/sfnt_tables.h"

// Followed by numSizes BitmapSizeRecord.
struct EblcHeader {
  static constexpr SfntTag Tag = SfntTagOf("EBLC");
  uint32_t version = 0x00020000;
  uint32_t numSizes = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.numSizes);
  }
};
static_assert(SfntRecordBytes<EblcHeader>() == 8);

struct SbitLineMetrics {
  int8_t ascender = 0;
  int8_t descender = 0;
  uint8_t widthMax = 0;
  int8_t caretSlopeNumerator = 0;
  int8_t caretSlopeDenominator = 0;
  int8_t caretOffset = 0;
  int8_t minOriginSB = 0;
  int8_t minAdvanceSB = 0;
  int8_t maxBeforeBL = 0;
  int8_t minAfterBL = 0;
  int8_t pad1 = 0;
  int8_t pad2 = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.ascender, t.descender, t.widthMax, t.caretSlopeNumerator, t.caretSlopeDenominator,
          t.caretOffset, t.minOriginSB, t.minAdvanceSB, t.maxBeforeBL, t.minAfterBL, t.pad1,
          t.pad2);
  }
};
static_assert(SfntRecordBytes<SbitLineMetrics>() == 12);

struct BitmapSizeRecord {
  uint32_t indexSubTableArrayOffset = 0;  // from the start of EBLC
  uint32_t indexTablesSize = 0;           // the array and its subtables
  uint32_t numberOfIndexSubTables = 0;
  uint32_t colorRef = 0;
  SbitLineMetrics hori;
  SbitLineMetrics vert;
  uint16_t startGlyphIndex = 0;
  uint16_t endGlyphIndex = 0;
  uint8_t ppemX = 0;
  uint8_t ppemY = 0;
  uint8_t bitDepth = 0;
  int8_t flags = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.indexSubTableArrayOffset, t.indexTablesSize, t.numberOfIndexSubTables, t.colorRef,
          t.hori, t.vert, t.startGlyphIndex, t.endGlyphIndex, t.ppemX, t.ppemY, t.bitDepth,
          t.flags);
  }
};
static_assert(SfntRecordBytes<BitmapSizeRecord>() == 48);

constexpr int8_t BitmapHorizontalMetrics = 0x01;  // BitmapSizeRecord::flags

struct IndexSubTableArrayEntry {
  uint16_t firstGlyphIndex = 0;
  uint16_t lastGlyphIndex = 0;
  uint32_t additionalOffsetToIndexSubtable = 0;  // from the start of the array

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.firstGlyphIndex, t.lastGlyphIndex, t.additionalOffsetToIndexSubtable);
  }
};
static_assert(SfntRecordBytes<IndexSubTableArrayEntry>() == 8);

// Begins every index subtable.
struct IndexSubHeader {
  uint16_t indexFormat = 0;
  uint16_t imageFormat = 0;
  uint32_t imageDataOffset = 0;  // from the start of EBDT

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.indexFormat, t.imageFormat, t.imageDataOffset);
  }
};
static_assert(SfntRecordBytes<IndexSubHeader>() == 8);

struct BigGlyphMetrics {
  uint8_t height = 0;
  uint8_t width = 0;
  int8_t horiBearingX = 0;
  int8_t horiBearingY = 0;
  uint8_t horiAdvance = 0;
  int8_t vertBearingX = 0;
  int8_t vertBearingY = 0;
  uint8_t vertAdvance = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.height, t.width, t.horiBearingX, t.horiBearingY, t.horiAdvance, t.vertBearingX,
          t.vertBearingY, t.vertAdvance);
  }
};
static_assert(SfntRecordBytes<BigGlyphMetrics>() == 8);

SfntTableBuilder BuildEblcTable;
