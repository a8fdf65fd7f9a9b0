#pragma once
// Sizes of glyph images and places in the code rectangle: the reader, the transforms, the
// metrics and the PCF writer all size and index with these.
#include <cstddef>
#include <cstdint>

#include "font/font_model.h"
#include "font/glyph_format.h"

// Byte length of one image row of a box with these metrics.
inline int32_t GlyphRowBytes(const CharMetrics& m, int32_t glyphPad) {
  return PaddedRowBytes(int32_t{m.rightBearing} - m.leftBearing, glyphPad);
}

// Byte length of an image with these metrics: rows x padded row bytes, or 0 when the box
// has no rows or no row bytes (also for boxes of negative size). At most 65534 x 8192, so
// it fits 32 bits; the wide type spares callers a cast before they multiply further.
inline int64_t GlyphImageBytes(const CharMetrics& m, RowPadding padding) {
  const int64_t rows = int64_t{m.ascent} + m.descent;
  const int64_t rowBytes = PaddedRowBytes(int32_t{m.rightBearing} - m.leftBearing, padding);
  if (rows <= 0 || rowBytes <= 0) return 0;
  return rows * rowBytes;
}
inline int64_t GlyphImageBytes(const CharMetrics& m, int32_t glyphPad) {
  return GlyphImageBytes(m, RowPaddingOf(glyphPad));
}

// Adds one box's image bytes at each glyph pad to the four totals.
inline void AddGlyphImageBytesByPad(int64_t totals[4], const CharMetrics& m) {
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const int64_t rows = int64_t{m.ascent} + m.descent;
  if (rows <= 0 || width <= 0) return;  // no bytes at any pad
  for (int p = 0; p < 4; ++p) totals[p] += rows * PaddedRowBytes(width, GlyphPadChoices[p]);
}

// Columns and rows of the code rectangle; 0 when no glyph has a code (the range 256..0).
inline uint32_t EncodingColumns(const FontInfo& info) {
  return info.minColumn <= info.maxColumn ? uint32_t{info.maxColumn} - info.minColumn + 1u : 0u;
}
inline uint32_t EncodingRows(const FontInfo& info) {
  return info.minRow <= info.maxRow ? uint32_t{info.maxRow} - info.minRow + 1u : 0u;
}

// Entries of the encoding table: one per code of the rectangle.
inline size_t EncodingTableSize(const FontInfo& info) {
  return size_t{EncodingRows(info)} * EncodingColumns(info);
}

// Row-major index in the encoding table of the code with this row and column, or -1 when
// the code lies outside the rectangle.
inline int32_t EncodingIndex(const FontInfo& info, uint32_t row, uint32_t column) {
  const uint32_t r = row - info.minRow;  // wraps to a large value above the rectangle
  const uint32_t k = column - info.minColumn;
  const uint32_t columns = EncodingColumns(info);
  if (r >= EncodingRows(info) || k >= columns) return -1;
  return static_cast<int32_t>(r * columns + k);
}

// The same for a 16-bit code: the row in the high byte, the column in the low byte.
inline int32_t EncodingIndexOfCode(const FontInfo& info, uint32_t code) {
  return EncodingIndex(info, (code >> 8) & 0xFF, code & 0xFF);
}
