#pragma once
// Re-lays one glyph image from one layout (bit order, byte order, glyph pad, scan unit)
// into another, as if the pixels had been laid out for the target from the start.
#include <cstdint>

#include "font/font_model.h"

// Reads width x rows pixels from source (laid out in from) and writes the whole image in
// to into target: PaddedRowBytes (width, to.glyphPad) bytes per row, pixels beyond the
// width and the pad bytes cleared, whatever the source held there. Both images must have
// their full size for their layout; width and rows must not be negative.
void RelayoutGlyphImage(const uint8_t* source, const GlyphFormat& from, uint8_t* target,
                        const GlyphFormat& to, int32_t width, int32_t rows);

// Rows of data bytes into padded rows: (source, source row bytes, target, rows, the mask
// of the last data byte in the target's bit order).
using GlyphRowCopy = void (*)(const uint8_t*, size_t, uint8_t*, int64_t, uint8_t);

// A re-lay from one layout into another, worked out once for all images of a font: the
// images of the usual widths then cost a call, not the choice of how to copy them.
struct GlyphRelayout {
  GlyphFormat from;
  GlyphFormat to;
  GlyphRowCopy shortRows[8];  // by data bytes less one; null when the source reorders units
  uint8_t lastMasks[8];       // by width % 8
  uint8_t targetUnit;         // the units the target reorders, 1 for none
  RowPadding fromPadding;
  RowPadding toPadding;
};

GlyphRelayout PlanGlyphRelayout(const GlyphFormat& from, const GlyphFormat& to);

// Reverses the bytes of each whole unit of an image laid out in plain order.
void ReverseGlyphUnits(uint8_t* image, int64_t imageBytes, uint8_t unit);

// As RelayoutGlyphImage, from and to as planned.
inline void RelayoutGlyphImage(const GlyphRelayout& plan, const uint8_t* source, uint8_t* target,
                               int32_t width, int32_t rows) {
  const int32_t dataBytes = (width + 7) >> 3;
  if (rows > 0 && dataBytes >= 1 && dataBytes <= 8 && plan.shortRows[0] != nullptr) {
    plan.shortRows[dataBytes - 1](source,
                                  static_cast<size_t>(PaddedRowBytes(width, plan.fromPadding)),
                                  target, rows, plan.lastMasks[width & 7]);
    if (plan.targetUnit != 1) {
      ReverseGlyphUnits(target, int64_t{PaddedRowBytes(width, plan.toPadding)} * rows,
                        plan.targetUnit);
    }
    return;
  }
  RelayoutGlyphImage(source, plan.from, target, plan.to, width, rows);
}

// The layout BDF rows are written in: leftmost pixel in the high bit, bytes left to
// right, rows of whole bytes.
constexpr GlyphFormat BdfRowFormat{HighBitFirst, HighByteFirst, 1, 1};
