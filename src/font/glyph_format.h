#pragma once
// The layout of glyph images: bit order, byte order, row padding and scan unit.
#include <cstdint>

constexpr uint8_t LowBitFirst = 0;
constexpr uint8_t HighBitFirst = 1;
constexpr uint8_t LowByteFirst = 0;
constexpr uint8_t HighByteFirst = 1;

struct GlyphFormat {
  uint8_t bitOrder = HighBitFirst;
  uint8_t byteOrder = HighByteFirst;
  uint8_t glyphPad = 1;  // 1, 2, 4, 8
  uint8_t scanUnit = 1;  // 1, 2, 4
};
