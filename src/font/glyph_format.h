#pragma once
// The layout of glyph images: bit order, byte order, row padding and scan unit.
#include <cstdint>
#include <span>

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

// The layouts there are: every glyph pad with every scan unit, in both orders.
inline constexpr uint8_t GlyphPadChoices[] = {1, 2, 4, 8};
inline constexpr uint8_t ScanUnitChoices[] = {1, 2, 4};

// The place of a choice in its list (a pad's index is its PCF format bits), or -1.
constexpr int LayoutChoiceIndex(std::span<const uint8_t> choices, uint8_t value) {
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == value) return static_cast<int>(i);
  }
  return -1;
}

constexpr bool IsValidGlyphFormat(const GlyphFormat& f) {
  return f.bitOrder <= 1 && f.byteOrder <= 1 &&
         LayoutChoiceIndex(GlyphPadChoices, f.glyphPad) >= 0 &&
         LayoutChoiceIndex(ScanUnitChoices, f.scanUnit) >= 0;
}

// Points in an inch, as the sizes of bitmap fonts count them.
inline constexpr double PointsPerInch = 72.27;
