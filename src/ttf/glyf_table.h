#pragma once
// glyf: each glyph's outline as a simple glyph (its contours' last points, no
// instructions, a flag per point, the coordinates as deltas from the point before), in
// glyph-id order, each on a 4-byte boundary; a glyph without contours takes no bytes.
#include <cstdint>
#include <vector>

#include "ttf/pixel_contours.h"

// A glyph's box in font units; all zero for a glyph without contours.
struct GlyfBox {
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  bool operator==(const GlyfBox&) const = default;
};

struct GlyfTable {
  std::vector<uint8_t> bytes;     // the glyphs, one after another
  std::vector<uint32_t> offsets;  // where each glyph starts, and after the last where it ends
  std::vector<GlyfBox> boxes;     // per glyph
  uint16_t maxPoints = 0;         // for maxp: the most points and contours of one glyph
  uint16_t maxContours = 0;
};

// Simple-glyph flags.
constexpr uint8_t GlyfOnCurve = 0x01;
constexpr uint8_t GlyfXShort = 0x02;
constexpr uint8_t GlyfYShort = 0x04;
constexpr uint8_t GlyfRepeat = 0x08;
constexpr uint8_t GlyfXSameOrPositive = 0x10;
constexpr uint8_t GlyfYSameOrPositive = 0x20;

// Working memory of the encoder, kept from glyph to glyph.
struct GlyfEncoder {
  std::vector<uint8_t> flags;
  std::vector<uint8_t> xs;
  std::vector<uint8_t> ys;
};

// Appends the next glyph: the contours (in pixels) scaled by unitsPerPixel. False, with
// nothing appended, when a coordinate falls outside 16 bits or the glyph has more than
// 65535 points or 32767 contours.
bool AppendGlyfGlyph(GlyfTable& glyf, const PixelContours& contours, int32_t unitsPerPixel,
                     GlyfEncoder& encoder);
