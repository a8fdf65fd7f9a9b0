#pragma once
// A glyph's ink as closed outlines: the edges between ink and no ink traced into loops, so
// that adjacent pixels form one shape. Every edge has ink on its right (y up), which makes
// outer loops clockwise and holes counter-clockwise, as TrueType's non-zero fill wants;
// only the corners are points, all on the curve. Pixels that touch only at a corner belong
// to different loops, which meet at that point.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/font_model.h"
#include "sfnt/glyf_table.h"

// A 1-bit image: rows top first, the leftmost pixel in a byte's high bit.
struct PixelRows {
  const uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  size_t rowBytes = 0;
};

// Working memory of the tracer, kept from glyph to glyph so that tracing a font allocates
// only while its glyphs grow.
struct ContourTracer {
  std::vector<uint8_t> ink;        // the image, a byte per pixel, with a blank border
  std::vector<uint8_t> outgoing;   // per grid corner: the edges not yet traced that leave it
  std::vector<uint8_t> reordered;  // an image brought to high bit first
  GlyphContours contours;
};

// Traces the image into tracer.contours, with (0, 0) the image's bottom-left corner.
void TraceGlyphContours(const PixelRows& image, ContourTracer& tracer);

// Traces a glyph of the font, whatever its image layout, with (0, 0) the glyph's origin
// (x from the left bearing, y from the baseline). A glyph without an image has no contours.
void TraceGlyphContours(const Font& font, const Glyph& glyph, ContourTracer& tracer);
