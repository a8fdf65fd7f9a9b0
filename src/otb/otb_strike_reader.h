#pragma once
// The glyphs of one strike of an sfnt's embedded bitmaps: EBLC's index subtables (formats 1
// to 5) lead to EBDT's images (formats 1, 2, 5, 6, 7, and the composites 8 and 9), each
// turned into a box and rows of whole bytes, the leftmost pixel in the high bit.
#include <cstdint>
#include <string>
#include <vector>

#include "sfnt/eblc_table.h"

struct OtbStrikeGlyph {
  uint16_t glyphId = 0;
  int16_t bearingX = 0, bearingY = 0;  // origin to the left column; baseline up to the top row
  uint16_t width = 0, height = 0;
  int16_t advance = 0;
  size_t rowsAt = 0;  // in the strike's pixels: (width + 7) / 8 bytes a row
};

struct OtbStrikeGlyphs {
  std::vector<OtbStrikeGlyph> glyphs;
  std::vector<uint8_t> pixels;  // every glyph's rows, one after the other
};

// The two tables as they lie in the file (each within it).
struct OtbBitmapTables {
  const uint8_t* eblc = nullptr;
  size_t eblcSize = 0;
  const uint8_t* ebdt = nullptr;
  size_t ebdtSize = 0;
};

// The size records of EBLC; false with why when the table is cut short.
bool ReadOtbStrikeSizes(const OtbBitmapTables& tables, std::vector<BitmapSizeRecord>& sizes,
                        std::string& why);

// The strike's glyphs in glyph-id order, each id once; false with why for a damaged table,
// an image format not of 1-bit images, or a strike of another bit depth.
bool ReadOtbStrikeGlyphs(const OtbBitmapTables& tables, const BitmapSizeRecord& size,
                         OtbStrikeGlyphs& strike, std::string& why);
