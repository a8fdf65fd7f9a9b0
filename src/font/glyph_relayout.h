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

// The layout BDF rows are written in: leftmost pixel in the high bit, bytes left to
// right, rows of whole bytes.
constexpr GlyphFormat BdfRowFormat{HighBitFirst, HighByteFirst, 1, 1};
