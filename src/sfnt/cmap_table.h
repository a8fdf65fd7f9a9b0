#pragma once
// cmap: Unicode to glyph id, format 4 for the Basic Multilingual Plane and, when codes lie
// beyond it (or format 4 cannot hold them all), format 12 for every code.
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct CmapHeader {
  static constexpr SfntTag Tag = SfntTagOf("cmap");
  uint16_t version = 0;
  uint16_t numTables = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.numTables);
  }
};
static_assert(SfntRecordBytes<CmapHeader>() == 4);

struct CmapEncodingRecord {
  uint16_t platformID = 0;
  uint16_t encodingID = 0;
  uint32_t subtableOffset = 0;  // from the start of cmap

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.platformID, t.encodingID, t.subtableOffset);
  }
};
static_assert(SfntRecordBytes<CmapEncodingRecord>() == 8);

// Followed by endCode[segCountX2 / 2], a reserved 0, startCode[], idDelta[], idRangeOffset[].
struct CmapFormat4Header {
  uint16_t format = 4;
  uint16_t length = 0;
  uint16_t language = 0;
  uint16_t segCountX2 = 0;
  uint16_t searchRange = 0;
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.format, t.length, t.language, t.segCountX2, t.searchRange, t.entrySelector,
          t.rangeShift);
  }
};
static_assert(SfntRecordBytes<CmapFormat4Header>() == 14);

// Followed by numGroups CmapSequentialGroup.
struct CmapFormat12Header {
  uint16_t format = 12;
  uint16_t reserved = 0;
  uint32_t length = 0;
  uint32_t language = 0;
  uint32_t numGroups = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.format, t.reserved, t.length, t.language, t.numGroups);
  }
};
static_assert(SfntRecordBytes<CmapFormat12Header>() == 16);

struct CmapSequentialGroup {
  uint32_t startCharCode = 0;
  uint32_t endCharCode = 0;
  uint32_t startGlyphID = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.startCharCode, t.endCharCode, t.startGlyphID);
  }
};
static_assert(SfntRecordBytes<CmapSequentialGroup>() == 12);

SfntTableBuilder BuildCmapTable;
