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
  std::vector<TableWriter> pieces;  // and then these: glyphs encoded apart, each piece whole words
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

// One simple glyph encoded point by point, for a writer that makes its points as it goes:
// GlyfBegin gives a pen, which takes per contour a first point (GlyfPoint) and the moves
// along it (GlyfAlong), GlyfCloseContour after each, and GlyfFinish appends the glyph. The
// flags, x and y bytes wait apart in the encoder (the table puts all the flags before the
// coordinates), which keeps its working memory from glyph to glyph.
struct GlyfEncoder {
  std::vector<uint8_t> flags;
  std::vector<uint8_t> xs;
  std::vector<uint8_t> ys;
  std::vector<uint16_t> endPoints;
  bool tooMany = false;  // more contours or points than a glyph holds
  uint8_t noFlag = 0;    // what a pen's last flag is before its first point: matches none
};

// Where the next flag and coordinates go. A caller keeps it in a local variable, so that
// the bytes it stores cannot be taken to change it.
struct GlyfPen {
  uint8_t* flagAt = nullptr;
  uint8_t* xAt = nullptr;
  uint8_t* yAt = nullptr;
  uint8_t* lastFlag = nullptr;  // the flag a repeat would extend
  uint32_t repeats = 0;         // of the last flag
  uint32_t count = 0;           // points so far
  int32_t x = 0, y = 0;         // the last point, in font units
  int32_t unitsPerPixel = 1;
};

namespace glyfdetail {

// A coordinate's delta: a flag bit pair and none, one or two bytes at to.
inline uint8_t PutDelta(uint8_t*& to, int32_t delta, uint8_t shortFlag, uint8_t sameFlag) {
  if (delta == 0) return sameFlag;
  const int32_t magnitude = delta < 0 ? -delta : delta;
  if (magnitude <= 255) {
    *to++ = static_cast<uint8_t>(magnitude);
    return static_cast<uint8_t>(shortFlag | (delta > 0 ? sameFlag : 0));
  }
  *to++ = static_cast<uint8_t>(static_cast<uint32_t>(delta) >> 8);
  *to++ = static_cast<uint8_t>(delta);
  return 0;
}

inline void PutFlag(GlyfPen& pen, uint8_t flag) {
  ++pen.count;
  if ((*pen.lastFlag & ~GlyfRepeat) == flag && pen.repeats < 255) [[unlikely]] {
    if (pen.repeats++ == 0) {
      *pen.lastFlag |= GlyfRepeat;
      *pen.flagAt++ = 1;
    } else {
      ++pen.flagAt[-1];
    }
    return;
  }
  pen.lastFlag = pen.flagAt;
  *pen.flagAt++ = flag;
  pen.repeats = 0;
}

}  // namespace glyfdetail

// Starts a glyph of at most mostPoints points (in pixels, scaled by unitsPerPixel).
GlyfPen GlyfBegin(GlyfEncoder& e, size_t mostPoints, int32_t unitsPerPixel);

// A point anywhere (the first of a contour).
inline void GlyfPoint(GlyfPen& pen, int32_t x, int32_t y) {
  using glyfdetail::PutDelta;
  const int32_t px = x * pen.unitsPerPixel, py = y * pen.unitsPerPixel;
  glyfdetail::PutFlag(
      pen, static_cast<uint8_t>(GlyfOnCurve |
                                PutDelta(pen.xAt, px - pen.x, GlyfXShort, GlyfXSameOrPositive) |
                                PutDelta(pen.yAt, py - pen.y, GlyfYShort, GlyfYSameOrPositive)));
  pen.x = px;
  pen.y = py;
}

// The next point along a row (y unchanged) or, AlongRow false, a column (x unchanged).
template <bool AlongRow>
inline void GlyfAlong(GlyfPen& pen, int32_t coordinate) {
  const int32_t units = coordinate * pen.unitsPerPixel;
  int32_t& last = AlongRow ? pen.x : pen.y;
  uint8_t*& to = AlongRow ? pen.xAt : pen.yAt;
  const uint8_t unchanged = AlongRow ? GlyfYSameOrPositive : GlyfXSameOrPositive;
  const uint8_t shortFlag = AlongRow ? GlyfXShort : GlyfYShort;
  const uint8_t sameFlag = AlongRow ? GlyfXSameOrPositive : GlyfYSameOrPositive;
  glyfdetail::PutFlag(pen, static_cast<uint8_t>(GlyfOnCurve | unchanged |
                                                glyfdetail::PutDelta(to, units - last, shortFlag,
                                                                     sameFlag)));
  last = units;
}

// Ends the contour whose last point was the pointCount-th.
inline void GlyfCloseContour(GlyfEncoder& e, uint32_t pointCount) {
  if (pointCount > 65535 || e.endPoints.size() >= 32767) {
    e.tooMany = true;
    return;
  }
  e.endPoints.push_back(static_cast<uint16_t>(pointCount - 1));
}

// Appends the pen's glyph to glyf, its extent in pixels the least and most x and y of its
// points. False, with nothing appended, when a coordinate falls outside 16 bits or the
// glyph has more than 65535 points or 32767 contours.
bool GlyfFinish(GlyfEncoder& e, const GlyfPen& pen, int32_t left, int32_t bottom, int32_t right,
                int32_t top, GlyfOutlines& glyf);

// Appends a glyph without contours.
void GlyfAppendEmpty(GlyfOutlines& glyf);

// Appends the next glyph: the contours (in pixels) scaled by unitsPerPixel. False, with
// nothing appended, when a coordinate falls outside 16 bits or the glyph has more than
// 65535 points or 32767 contours.
bool AppendGlyfGlyph(GlyfOutlines& glyf, const GlyphContours& contours, int32_t unitsPerPixel,
                     GlyfEncoder& encoder);

// The plan's outlines as they are, their bytes taken from the plan: glyphs, then the pieces.
SfntTableBuilder BuildGlyfTable;
SfntTablePieces TakeGlyfPieces;
