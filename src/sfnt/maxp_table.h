#pragma once
// maxp: in its version 0.5 for fonts without glyph outlines, the number of glyphs; in its
// version 1.0 for TrueType outlines, also the most points and contours of a glyph (no
// composite glyphs, no instructions).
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

struct MaxpTrueTypeTable {
  static constexpr SfntTag Tag = SfntTagOf("maxp");
  uint32_t version = 0x00010000;
  uint16_t numGlyphs = 0;
  uint16_t maxPoints = 0;
  uint16_t maxContours = 0;
  uint16_t maxCompositePoints = 0;
  uint16_t maxCompositeContours = 0;
  uint16_t maxZones = 2;  // the twilight zone too, as rasterisers expect
  uint16_t maxTwilightPoints = 0;
  uint16_t maxStorage = 0;
  uint16_t maxFunctionDefs = 0;
  uint16_t maxInstructionDefs = 0;
  uint16_t maxStackElements = 0;
  uint16_t maxSizeOfInstructions = 0;
  uint16_t maxComponentElements = 0;
  uint16_t maxComponentDepth = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.numGlyphs, t.maxPoints, t.maxContours, t.maxCompositePoints,
          t.maxCompositeContours, t.maxZones, t.maxTwilightPoints, t.maxStorage, t.maxFunctionDefs,
          t.maxInstructionDefs, t.maxStackElements, t.maxSizeOfInstructions, t.maxComponentElements,
          t.maxComponentDepth);
  }
};
static_assert(SfntRecordBytes<MaxpTrueTypeTable>() == 32);

SfntTableBuilder BuildMaxpTable;
