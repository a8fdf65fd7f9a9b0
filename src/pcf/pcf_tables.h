#pragma once
// The table list of a PCF file: formats, declared sizes and offsets, decided before
// the first byte is written.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "pcf/pcf_format.h"
#include "platform/failure.h"

constexpr int32_t PcfMaxGlyphs = 65535;  // glyph indices are 16 bits and 0xFFFF means none

struct PcfTableList {
  int32_t count = 0;
  PcfTocEntry entries[9];
  // Two values per property: the name's pool offset, then the value's pool offset for
  // a string property or the integer value otherwise.
  std::vector<uint32_t> propertyOffsets;
  uint32_t propertyPoolSize = 0;
  uint32_t namePoolSize = 0;
  uint32_t encodingCount = 0;  // N of the encodings table
};

// True when both bounds fit the 5-byte metrics records.
bool PcfMetricsCompressible(const CharMetrics& minimum, const CharMetrics& maximum);

// 85 with the list filled; 80 when the font cannot be written as PCF or memory ran out
// (failure, when given, says why). Fonts from the BDF reader only fail here for their
// glyph count.
StatusCode PlanPcfTables(const Font& font, PcfTableList& list, Failure* failure);
