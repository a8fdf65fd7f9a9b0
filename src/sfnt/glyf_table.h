#pragma once
// glyf: each glyph's outline as a simple glyph (its contours' last points, no
// instructions, a flag per point, the coordinates as deltas from the point before), in
// glyph-id order, each on a 4-byte boundary; a glyph without contours takes no bytes.
// The outlines are encoded glyph by glyph as a writer makes them (GlyfOutlines), and the
// plan hands them to the glyf and loca tables.
#include <cstdint>
#include <vector>

#include "bytes/table_writer.h"
#include "sfnt/sfnt_tables.h"

struct ContourPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ContourPoint&) const = default;
};

// A glyph's closed contours, every point on the curve: contour k is
// points[endPoints[k-1] + 1 .. endPoints[k]].
struct GlyphContours {
  std::vector<ContourPoint> points;
  std::vector<uint32_t> endPoints;  // index of each contour's last point
};

// A glyph's box in font units; all zero for a glyph without contours.
struct GlyfBox {
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  bool operator==(const GlyfBox&) const = default;
};

struct GlyfOutlines {
  TableWriter glyphs;             // the glyf table: the glyphs, one after another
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
bool AppendGlyfGlyph(GlyfOutlines& glyf, const GlyphContours& contours, int32_t unitsPerPixel,
                     GlyfEncoder& encoder);

// Appends the glyphs of part (outlines encoded on their own) after those of glyf.
void JoinOutlines(GlyfOutlines& glyf, const GlyfOutlines& part);

// The plan's outlines as they are, their bytes taken from the plan.
SfntTableBuilder BuildGlyfTable;
