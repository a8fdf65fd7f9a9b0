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
  // A corner of the pixel grid where the outline turns. Its neighbours along the row are
  // the next and previous in the list; those along its column are linked.
  // Where the outline turns: a grid point, twice where two pixels meet diagonally (once for
  // each edge that leaves it).
  struct Corner {
    uint8_t x = 0, y = 0;
    int8_t step = 0;    // an edge along the row: to the next corner in the list (1) or the
                        // one before (-1); 0: an edge along the column
    uint8_t flags = 0;  // CornerDown: the column edge goes down; CornerOpen: not yet traced
    uint16_t link[2] = {};  // the corner the column edge reaches, going up and going down
    static constexpr uint8_t CornerDown = 1;
    static constexpr uint8_t CornerOpen = 2;
  };
  // Images up to 63 pixels wide and 254 high (at most 64 x 255 points, each at most two
  // corners): a row's pixel x in bit x.
  std::vector<uint64_t> rows;
  std::vector<Corner> corners;
  std::vector<uint32_t> columnEnds;  // the narrow tracer's links up and down each column
  std::vector<uint16_t> starts;      // and the corners that may start a loop
  std::vector<uint8_t> ink;        // wider images: a byte per pixel, with a blank border
  std::vector<uint8_t> outgoing;   // per grid point: the edges not yet traced that leave it
  std::vector<uint8_t> reordered;  // an image brought to high bit first
  GlyphContours contours;
};

// Traces the image into tracer.contours, with (0, 0) the image's bottom-left corner.
void TracePixelContours(const PixelRows& image, ContourTracer& tracer);

// Traces a glyph of the font, whatever its image layout, with (0, 0) the glyph's origin
// (x from the left bearing, y from the baseline). A glyph without an image has no contours.
void TraceGlyphContours(const Font& font, const Glyph& glyph, ContourTracer& tracer);

// Traces the glyph (none: no contours) straight into the next glyph of glyf, its points
// scaled by unitsPerPixel: the bytes TraceGlyphContours and AppendGlyfGlyph would give,
// without the points in between. points is set to the glyph's number of points. False as
// AppendGlyfGlyph is.
bool AppendTracedGlyph(const Font& font, const Glyph* glyph, int32_t unitsPerPixel,
                       ContourTracer& tracer, GlyfEncoder& encoder, GlyfOutlines& glyf,
                       uint32_t& points);
