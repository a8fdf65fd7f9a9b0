#include "ttf/pixel_contours.h"

#include <bit>
#include <cstring>

#include "font/glyph_geometry.h"
#include "font/glyph_transforms.h"

namespace {

// Directions of travel, y up, numbered so that a right turn adds one.
constexpr int Up = 0, Right = 1, Down = 2, Left = 3;
constexpr int32_t StepX[4] = {0, 1, 0, -1};
constexpr int32_t StepY[4] = {1, 0, -1, 0};

// The edges that leave a grid corner, from the four pixels around it (bit 0 north-west,
// 1 north-east, 2 south-west, 3 south-east): an edge runs with ink on its right only.
constexpr uint8_t LeavingEdges(unsigned around) {
  const bool nw = around & 1, ne = around & 2, sw = around & 4, se = around & 8;
  return static_cast<uint8_t>((ne && !nw) << Up | (se && !ne) << Right | (sw && !se) << Down |
                              (nw && !sw) << Left);
}

constexpr uint8_t EdgeTable[16] = {
    LeavingEdges(0),  LeavingEdges(1),  LeavingEdges(2),  LeavingEdges(3),
    LeavingEdges(4),  LeavingEdges(5),  LeavingEdges(6),  LeavingEdges(7),
    LeavingEdges(8),  LeavingEdges(9),  LeavingEdges(10), LeavingEdges(11),
    LeavingEdges(12), LeavingEdges(13), LeavingEdges(14), LeavingEdges(15)};

// Where a loop goes on from a corner it reached going `from`. Only where two pixels touch
// diagonally do two edges leave a corner; turning right there keeps each pixel in its own
// loop.
inline int NextDirection(uint8_t leaving, int from) {
  if (std::popcount(leaving) == 2) return (from + 1) & 3;
  return std::countr_zero(leaving);
}

// One loop from the corner (x, y), its points appended to the contours.
void TraceLoop(ContourTracer& tracer, int32_t x, int32_t y, size_t rowCorners) {
  std::vector<uint8_t>& corners = tracer.outgoing;
  std::vector<ContourPoint>& points = tracer.contours.points;
  const size_t start = static_cast<size_t>(y) * rowCorners + static_cast<size_t>(x);
  const size_t firstPoint = points.size();
  const int first = std::countr_zero(static_cast<unsigned>(corners[start] >> 4));
  const ptrdiff_t step[4] = {static_cast<ptrdiff_t>(rowCorners), 1,
                             -static_cast<ptrdiff_t>(rowCorners), -1};
  points.push_back({x, y});
  int direction = first;
  size_t at = start;
  for (;;) {
    corners[at] = static_cast<uint8_t>(corners[at] & ~(16u << direction));
    at = static_cast<size_t>(static_cast<ptrdiff_t>(at) + step[direction]);
    x += StepX[direction];
    y += StepY[direction];
    const int next = NextDirection(corners[at] & 15, direction);
    if (at == start && next == first) break;
    if (next != direction) points.push_back({x, y});
    direction = next;
  }
  // The loop starts at its lowest, leftmost corner, which is always a turn; this keeps the
  // rule of corners only should another start ever be chosen.
  if (direction == first) points.erase(points.begin() + static_cast<ptrdiff_t>(firstPoint));
  tracer.contours.endPoints.push_back(static_cast<uint32_t>(points.size() - 1));
}

}  // namespace

void TraceGlyphContours(const PixelRows& image, ContourTracer& tracer) {
  tracer.contours.points.clear();
  tracer.contours.endPoints.clear();
  const int32_t w = image.width, h = image.height;
  if (w <= 0 || h <= 0 || image.bits == nullptr) return;

  // A byte per pixel, y up, in a blank border one pixel wide.
  const size_t stride = static_cast<size_t>(w) + 2;
  tracer.ink.assign(stride * (static_cast<size_t>(h) + 2), 0);
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* line = image.bits + static_cast<size_t>(row) * image.rowBytes;
    uint8_t* to = tracer.ink.data() + static_cast<size_t>(h - row) * stride + 1;
    for (int32_t i = 0; i < w; ++i) to[i] = (line[i >> 3] >> (7 - (i & 7))) & 1;
  }

  // Per grid corner: its leaving edges in the low four bits, those not yet traced in the
  // high four.
  const size_t rowCorners = static_cast<size_t>(w) + 1;
  tracer.outgoing.resize(rowCorners * (static_cast<size_t>(h) + 1));
  bool anyEdge = false;
  for (int32_t y = 0; y <= h; ++y) {
    const uint8_t* below = tracer.ink.data() + static_cast<size_t>(y) * stride;
    const uint8_t* above = below + stride;
    uint8_t* corner = tracer.outgoing.data() + static_cast<size_t>(y) * rowCorners;
    for (int32_t x = 0; x <= w; ++x) {
      const unsigned around =
          static_cast<unsigned>(above[x] | above[x + 1] << 1 | below[x] << 2 | below[x + 1] << 3);
      const uint8_t leaving = EdgeTable[around];
      corner[x] = static_cast<uint8_t>(leaving | leaving << 4);
      anyEdge |= leaving != 0;
    }
  }
  if (!anyEdge) return;

  // Corners in order of y, then x: each loop is met first at its lowest, leftmost corner.
  for (int32_t y = 0; y <= h; ++y) {
    for (int32_t x = 0; x <= w; ++x) {
      while (tracer.outgoing[static_cast<size_t>(y) * rowCorners + static_cast<size_t>(x)] >> 4)
        TraceLoop(tracer, x, y, rowCorners);
    }
  }
}

void TraceGlyphContours(const Font& font, const Glyph& glyph, ContourTracer& tracer) {
  const CharMetrics& m = glyph.glyphMetrics;
  PixelRows image;
  image.width = int32_t{m.rightBearing} - m.leftBearing;
  image.height = int32_t{m.ascent} + m.descent;
  image.bits = HighBitFirstImage(font, glyph, tracer.reordered);
  image.rowBytes =
      image.bits ? static_cast<size_t>(GlyphRowBytes(m, font.glyphFormat.glyphPad)) : 0;
  TraceGlyphContours(image, tracer);
  for (ContourPoint& p : tracer.contours.points) {
    p.x += m.leftBearing;
    p.y -= m.descent;
  }
}
