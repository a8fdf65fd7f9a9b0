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
constexpr bool IsDiagonal(uint8_t leaving) {
  return leaving == (1 << Up | 1 << Down) || leaving == (1 << Right | 1 << Left);
}

// What the narrow tracer keeps of a grid point, by its pixels as they lie in the rows'
// words: bit 0 north-east, 1 north-west, 2 south-east, 3 south-west.
struct CornerKind {
  uint8_t leaving = 0;
  uint8_t leave = 0;
  bool diagonal = false;
};

constexpr CornerKind KindOf(unsigned pixels) {
  const uint8_t leaving = EdgeTable[(pixels >> 1 & 1) | (pixels & 1) << 1 |
                                    (pixels >> 3 & 1) << 2 | (pixels >> 2 & 1) << 3];
  return {leaving, static_cast<uint8_t>(std::countr_zero(leaving)), IsDiagonal(leaving)};
}

constexpr CornerKind CornerKinds[16] = {
    KindOf(0), KindOf(1), KindOf(2),  KindOf(3),  KindOf(4),  KindOf(5),  KindOf(6),  KindOf(7),
    KindOf(8), KindOf(9), KindOf(10), KindOf(11), KindOf(12), KindOf(13), KindOf(14), KindOf(15)};

inline int NextDirection(uint8_t leaving, int from) {
  if (IsDiagonal(leaving)) return (from + 1) & 3;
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

// Any width: every grid point visited, a byte each.
void TraceWide(const PixelRows& image, ContourTracer& tracer) {
  const int32_t w = image.width, h = image.height;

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

// Up to 63 pixels wide and 254 high: each row a 64-bit word, the pixel at x in bit 63 - x, so that
// a grid point's four pixels are bits of two rows and their shifts. Only the corners are found and
// linked (in a row the next corner along is the next in the list, in a column the one
// linked above or below), so the loops go from corner to corner.
void TraceNarrow(const PixelRows& image, int32_t dx, int32_t dy, ContourTracer& tracer) {
  using Corner = ContourTracer::Corner;
  const int32_t w = image.width, h = image.height;
  const size_t dataBytes = static_cast<size_t>((w + 7) / 8);
  const uint64_t widthMask = ~uint64_t{0} << (64 - w);
  std::vector<uint64_t>& rows = tracer.rows;
  rows.assign(static_cast<size_t>(h) + 2, 0);  // y up, a blank row below and above
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* line = image.bits + static_cast<size_t>(row) * image.rowBytes;
    uint64_t bits = 0;
    for (size_t b = 0; b < dataBytes; ++b) bits |= uint64_t{line[b]} << (56 - 8 * b);
    rows[static_cast<size_t>(h - row)] = bits & widthMask;
  }

  std::vector<Corner>& corners = tracer.corners;
  // Room for the most there can be, kept from glyph to glyph (never cleared, only grown).
  const size_t most = (static_cast<size_t>(w) + 1) * (static_cast<size_t>(h) + 1);
  if (corners.size() < most) corners.resize(most);
  uint32_t count = 0;
  constexpr uint16_t None = UINT16_MAX;
  tracer.lastInColumn.assign(static_cast<size_t>(w) + 1, None);
  for (int32_t y = 0; y <= h; ++y) {
    const uint64_t ne = rows[static_cast<size_t>(y) + 1], se = rows[static_cast<size_t>(y)];
    const uint64_t nw = ne >> 1, sw = se >> 1;
    // A corner has an edge across its column and one across its row.
    uint64_t found = ((ne ^ nw) | (se ^ sw)) & ((nw ^ sw) | (ne ^ se));
    while (found != 0) {
      const int x = std::countl_zero(found);
      const int shift = 63 - x;
      found &= ~(uint64_t{1} << shift);
      // The pixels east and west of the point are two neighbouring bits of each row.
      const CornerKind& kind = CornerKinds[(ne >> shift & 3) | (se >> shift & 3) << 2];
      const auto index = static_cast<uint16_t>(count++);
      Corner& c = corners[index];
      c.x = static_cast<int16_t>(x);
      c.y = static_cast<int16_t>(y);
      c.untraced = kind.leaving;
      c.diagonal = kind.diagonal;
      c.leave = kind.leave;
      uint16_t& below = tracer.lastInColumn[static_cast<size_t>(x)];
      c.below = below;
      if (below != None) corners[below].above = index;
      below = index;
    }
  }

  // Each corner is one point, a corner where two pixels meet diagonally two. Every point
  // is a turn, so the outline goes along a column and along a row by turns.
  std::vector<ContourPoint>& points = tracer.contours.points;
  points.resize(2 * size_t{count});
  ContourPoint* out = points.data();
  for (uint32_t start = 0; start < count; ++start) {
    while (corners[start].untraced != 0) {
      const int first = std::countr_zero(static_cast<unsigned>(corners[start].untraced));
      *out++ = {corners[start].x + dx, corners[start].y + dy};
      uint32_t at = start;
      int direction = first;
      for (;;) {
        Corner& from = corners[at];
        from.untraced = static_cast<uint8_t>(from.untraced & ~(1u << direction));
        if (direction & 1) {
          at = at + 2 - static_cast<uint32_t>(direction);  // right: the next, left: the one before
        } else {
          at = direction == Up ? from.above : from.below;
        }
        const Corner& to = corners[at];
        const int next = to.diagonal ? (direction + 1) & 3 : to.leave;
        if (at == start && next == first) break;
        *out++ = {to.x + dx, to.y + dy};
        direction = next;
      }
      tracer.contours.endPoints.push_back(static_cast<uint32_t>(out - points.data() - 1));
    }
  }
  points.resize(static_cast<size_t>(out - points.data()));
}

// The contours with (0, 0) at (dx, dy) of the image's bottom-left corner.
void TraceMoved(const PixelRows& image, int32_t dx, int32_t dy, ContourTracer& tracer) {
  tracer.contours.points.clear();
  tracer.contours.endPoints.clear();
  if (image.width <= 0 || image.height <= 0 || image.bits == nullptr) return;
  if (image.width <= 63 && image.height <= 254) {
    TraceNarrow(image, dx, dy, tracer);
    return;
  }
  TraceWide(image, tracer);
  for (ContourPoint& p : tracer.contours.points) {
    p.x += dx;
    p.y += dy;
  }
}

}  // namespace

void TracePixelContours(const PixelRows& image, ContourTracer& tracer) {
  TraceMoved(image, 0, 0, tracer);
}

void TraceGlyphContours(const Font& font, const Glyph& glyph, ContourTracer& tracer) {
  const CharMetrics& m = glyph.glyphMetrics;
  PixelRows image;
  image.width = int32_t{m.rightBearing} - m.leftBearing;
  image.height = int32_t{m.ascent} + m.descent;
  image.bits = HighBitFirstImage(font, glyph, tracer.reordered);
  image.rowBytes =
      image.bits ? static_cast<size_t>(GlyphRowBytes(m, font.glyphFormat.glyphPad)) : 0;
  TraceMoved(image, m.leftBearing, -int32_t{m.descent}, tracer);
}
