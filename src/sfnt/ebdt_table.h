#pragma once
// EBDT: the glyph images of every strike, in the order and image formats bitmap_runs.h
// lays out.
#include <cstdint>

#include "sfnt/bitmap_runs.h"
#include "sfnt/sfnt_tables.h"

struct EbdtHeader {
  static constexpr SfntTag Tag = SfntTagOf("EBDT");
  uint32_t version = 0x00020000;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version);
  }
};
static_assert(SfntRecordBytes<EbdtHeader>() == 4);

// Before each image of a varied run (image format 2).
struct SmallGlyphMetrics {
  uint8_t height = 0;
  uint8_t width = 0;
  int8_t bearingX = 0;
  int8_t bearingY = 0;
  uint8_t advance = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.height, t.width, t.bearingX, t.bearingY, t.advance);
  }
};
static_assert(SfntRecordBytes<SmallGlyphMetrics>() == 5);

// What a glyph of the run takes in EBDT: its image, after its small metrics in a varied run.
inline uint32_t SfntStoredBytes(SfntRunForm form, const SfntGlyphMetrics& m) {
  constexpr uint32_t metricsBytes = SfntRecordBytes<SmallGlyphMetrics>();
  return (form == SfntRunForm::Varied ? metricsBytes : 0) + SfntImageBytes(m);
}

// Where EBDT's images start, after its version.
constexpr uint32_t SfntFirstImageOffset = SfntRecordBytes<EbdtHeader>();

SfntTableBuilder BuildEbdtTable;
