#include "ttf/pixel_contours.h"

#include <bit>
#include <cstddef>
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

// What the narrow tracer makes of a grid point, by its four pixels in EdgeTable's order: a
// corner for each edge that leaves it. Where two pixels meet diagonally two edges leave,
// and a loop arriving there turns right; so the first corner is the one an edge arriving
// from the west or from above reaches, the second the one reached from the east or from
// below, which keeps "right: the next in the list, left: the one before" for both.
struct PointKind {
  uint32_t corners = 0;  // 1, or 2 at a diagonal
  // Each corner as it lies in memory but for its point and its links: step and flags.
  uint64_t fields[2] = {};
  uint32_t reachedUp = 0;    // the corner an edge coming up the column reaches
  uint32_t reachedDown = 0;  // the corner an edge coming down reaches
  uint32_t upCorner = 0;     // the corner whose edge may go up
  // A loop's lowest, leftmost corner is reached going left and leaves up, or reached going
  // down and leaves right: such a corner (startCorner) may start one, no other can.
  uint32_t mayStart = 0;
  uint32_t startCorner = 0;
};

constexpr uint64_t CornerFields(uint8_t leave) {
  using Corner = ContourTracer::Corner;
  const int step = leave == Right ? 1 : leave == Left ? -1 : 0;
  const unsigned flags = Corner::CornerOpen | (leave == Down ? Corner::CornerDown : 0);
  return uint64_t{static_cast<uint8_t>(step)} << 16 | uint64_t{flags} << 24;
}

// A corner from a word laid out as CornerFields and TraceNarrow lay it: x, y, step, flags,
// link up, link down from the low byte up; one store where the memory order allows.
inline void StoreCorner(ContourTracer::Corner& corner, uint64_t fields) {
  using Corner = ContourTracer::Corner;
  if constexpr (std::endian::native == std::endian::little && sizeof(Corner) == 8 &&
                offsetof(Corner, y) == 1 && offsetof(Corner, step) == 2 &&
                offsetof(Corner, flags) == 3 && offsetof(Corner, link) == 4) {
    std::memcpy(static_cast<void*>(&corner), &fields, sizeof fields);
  } else {
    corner.x = static_cast<uint8_t>(fields);
    corner.y = static_cast<uint8_t>(fields >> 8);
    corner.step = static_cast<int8_t>(static_cast<uint8_t>(fields >> 16));
    corner.flags = static_cast<uint8_t>(fields >> 24);
    corner.link[0] = static_cast<uint16_t>(fields >> 32);
    corner.link[1] = static_cast<uint16_t>(fields >> 48);
  }
}

constexpr PointKind KindOf(unsigned pixels) {
  const uint8_t leaving = EdgeTable[pixels];
  PointKind k;
  uint8_t leave[2] = {};
  if (IsDiagonal(leaving)) {
    k.corners = 2;
    if (leaving & (1 << Up)) {  // reached going right leaves down, going left leaves up
      leave[0] = Down;
      leave[1] = Up;
      k.upCorner = 1;
      k.mayStart = 1;  // the corner leaving up, reached going left
      k.startCorner = 1;
    } else {  // reached going down leaves left, going up leaves right
      leave[0] = Left;
      leave[1] = Right;
      k.reachedUp = 1;
    }
  } else {
    k.corners = leaving != 0 ? 1 : 0;
    // Ink to the north-east only (leaves up), or everywhere but there (leaves right).
    k.mayStart = pixels == 2 || pixels == 13 ? 1 : 0;
    leave[0] = leave[1] = static_cast<uint8_t>(std::countr_zero(leaving) & 3);
  }
  for (uint32_t c = 0; c < 2; ++c) k.fields[c] = CornerFields(leave[c]);
  return k;
}

constexpr PointKind PointKinds[16] = {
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

// Where the outlines go as a tracer makes them: a contour's first point, then each next
// one reached along a row (direction right or left) or a column, then its close.
struct PointSink {
  GlyphContours* contours = nullptr;
  ContourPoint* out = nullptr;

  void Reserve(size_t most) {
    contours->points.resize(most);
    out = contours->points.data();
  }
  void First(int32_t x, int32_t y) { *out++ = {x, y}; }
  void Along(bool, int32_t x, int32_t y) { *out++ = {x, y}; }
  void Close() {
    contours->endPoints.push_back(static_cast<uint32_t>(out - contours->points.data() - 1));
  }
  void Done() { contours->points.resize(static_cast<size_t>(out - contours->points.data())); }
};

struct GlyfSink {
  GlyfEncoder* encoder = nullptr;
  GlyfPen pen;

  void Reserve(size_t most) { pen = GlyfBegin(*encoder, most, pen.unitsPerPixel); }
  void First(int32_t x, int32_t y) { GlyfPoint(pen, x, y); }
  // Every point is a turn, so rows and columns take turns: the branch is foreseen.
  void Along(bool alongRow, int32_t x, int32_t y) {
    if (alongRow) {
      GlyfAlong<true>(pen, x);
    } else {
      GlyfAlong<false>(pen, y);
    }
  }
  void Close() { GlyfCloseContour(*encoder, pen.count); }
  void Done() {}
};

// The least and most x and y of the points a narrow trace made.
struct TracedExtent {
  int32_t left = 0, bottom = 0, right = 0, top = 0;
};

// Up to 63 pixels wide and 254 high: each row a 64-bit word, the pixel at x in bit x, so that a
// grid point's four pixels are bits of two rows and their shifts. Only the corners are found
// and linked (in a row the next corner along is the next in the list, in a column the one
// linked above or below), so the loops go from corner to corner.
template <class Sink>
TracedExtent TraceNarrow(const PixelRows& image, int32_t dx, int32_t dy, ContourTracer& tracer,
                         Sink& sink) {
  using Corner = ContourTracer::Corner;
  const int32_t w = image.width, h = image.height;
  const size_t dataBytes = static_cast<size_t>((w + 7) / 8);
  const uint64_t widthMask = ~uint64_t{0} >> (64 - w);
  std::vector<uint64_t>& rows = tracer.rows;
  rows.assign(static_cast<size_t>(h) + 2, 0);  // y up, a blank row below and above
  const uint8_t* line = image.bits;
  for (int32_t row = h; row > 0; --row, line += image.rowBytes) {
    uint64_t bits = 0;
    for (size_t b = 0; b < dataBytes; ++b) bits |= uint64_t{BitReversalTable[line[b]]} << (8 * b);
    rows[static_cast<size_t>(row)] = bits & widthMask;
  }

  std::vector<Corner>& cornerList = tracer.corners;
  // Room for the most there can be and one more, which stands for none: kept from glyph
  // to glyph (never cleared, only grown).
  const size_t most = 2 * (static_cast<size_t>(w) + 1) * (static_cast<size_t>(h) + 1);
  if (cornerList.size() < most + 1) cornerList.resize(most + 1);
  Corner* const corners = cornerList.data();
  const auto none = static_cast<uint32_t>(most);
  uint32_t count = 0;
  // Per column: the corner an edge going down from the next point up reaches (low half),
  // and the corner whose edge may go up to it (high half).
  tracer.columnEnds.assign(static_cast<size_t>(w) + 1, none | none << 16);
  uint32_t* const columnEnds = tracer.columnEnds.data();
  // The corners that may start a loop, in the order they are found.
  if (tracer.starts.size() < most + 1) tracer.starts.resize(most + 1);
  uint16_t* const starts = tracer.starts.data();
  uint32_t startCount = 0;
  uint64_t columns = 0;  // a bit for each column that has a corner
  int32_t bottom = 0, top = 0;
  for (int32_t y = 0; y <= h; ++y) {
    const uint64_t ne = rows[static_cast<size_t>(y) + 1], se = rows[static_cast<size_t>(y)];
    // The pixels west of a grid point: x - 1 moved up to bit x.
    const uint64_t nw = ne << 1, sw = se << 1;
    // A corner has an edge across its column and one across its row.
    uint64_t found = ((ne ^ nw) | (se ^ sw)) & ((nw ^ sw) | (ne ^ se));
    if (found == 0) continue;
    if (columns == 0) bottom = y;
    top = y;
    columns |= found;
    const uint64_t rowY = uint64_t{static_cast<uint8_t>(y)} << 8;
    for (; found != 0; found &= found - 1) {
      const int x = std::countr_zero(found);
      // Bits x and x + 1 of a row moved up one: the pixels west and east of the point.
      const PointKind& kind = PointKinds[(nw >> x & 3) | (sw >> x & 3) << 2];
      const uint32_t base = count;
      count += kind.corners;
      const uint32_t ends = columnEnds[x];
      // Both written, without a branch on the kind; a point of one corner has its second
      // overwritten by the next point's first (or it is the spare). Every corner links
      // down to the point below, which only one going down follows.
      const uint64_t point = static_cast<uint64_t>(x) | rowY | uint64_t{ends & 0xFFFF} << 48;
      StoreCorner(corners[base], point | kind.fields[0]);
      StoreCorner(corners[base + 1], point | kind.fields[1]);
      corners[ends >> 16].link[0] = static_cast<uint16_t>(base + kind.reachedUp);
      starts[startCount] = static_cast<uint16_t>(base + kind.startCorner);
      startCount += kind.mayStart;
      columnEnds[x] = (base + kind.reachedDown) | (base + kind.upCorner) << 16;
    }
  }
  if (count == 0) return {};

  // Every point is a turn, so the outline goes along a row and along a column by turns.
  Sink out = sink;  // a local copy, which the stores of the points cannot alias
  out.Reserve(count);
  uint32_t open = count;
  for (uint32_t s = 0; s < startCount && open != 0; ++s) {
    const uint32_t start = starts[s];
    if ((corners[start].flags & Corner::CornerOpen) == 0) continue;  // a loop already traced
    out.First(corners[start].x + dx, corners[start].y + dy);
    bool alongRow = corners[start].step != 0;
    uint32_t at = start;
    for (;;) {
      Corner& from = corners[at];
      from.flags &= static_cast<uint8_t>(~Corner::CornerOpen);
      --open;
      at = alongRow ? at + static_cast<uint32_t>(int32_t{from.step})
                    : from.link[from.flags & Corner::CornerDown];
      if (at == start) break;
      out.Along(alongRow, corners[at].x + dx, corners[at].y + dy);
      alongRow = !alongRow;
    }
    out.Close();
  }
  out.Done();
  sink = out;
  return {std::countr_zero(columns) + dx, bottom + dy, 63 - std::countl_zero(columns) + dx,
          top + dy};
}

bool IsNarrow(const PixelRows& image) { return image.width <= 63 && image.height <= 254; }

bool HasImage(const PixelRows& image) {
  return image.width > 0 && image.height > 0 && image.bits != nullptr;
}

// The contours with (0, 0) at (dx, dy) of the image's bottom-left corner.
void TraceMoved(const PixelRows& image, int32_t dx, int32_t dy, ContourTracer& tracer) {
  tracer.contours.points.clear();
  tracer.contours.endPoints.clear();
  if (!HasImage(image)) return;
  if (IsNarrow(image)) {
    PointSink sink{&tracer.contours};
    TraceNarrow(image, dx, dy, tracer, sink);
    return;
  }
  TraceWide(image, tracer);
  for (ContourPoint& p : tracer.contours.points) {
    p.x += dx;
    p.y += dy;
  }
}

// A glyph's image high bit first, and where its bottom-left corner lies from the origin.
PixelRows GlyphPixels(const Font& font, const Glyph& glyph, ContourTracer& tracer, int32_t& dx,
                      int32_t& dy) {
  const CharMetrics& m = glyph.glyphMetrics;
  PixelRows image;
  image.width = int32_t{m.rightBearing} - m.leftBearing;
  image.height = int32_t{m.ascent} + m.descent;
  image.bits = HighBitFirstImage(font, glyph, tracer.reordered);
  image.rowBytes =
      image.bits ? static_cast<size_t>(GlyphRowBytes(m, font.glyphFormat.glyphPad)) : 0;
  dx = m.leftBearing;
  dy = -int32_t{m.descent};
  return image;
}

}  // namespace

void TracePixelContours(const PixelRows& image, ContourTracer& tracer) {
  TraceMoved(image, 0, 0, tracer);
}

void TraceGlyphContours(const Font& font, const Glyph& glyph, ContourTracer& tracer) {
  int32_t dx = 0, dy = 0;
  const PixelRows image = GlyphPixels(font, glyph, tracer, dx, dy);
  TraceMoved(image, dx, dy, tracer);
}

bool AppendTracedGlyph(const Font& font, const Glyph* glyph, int32_t unitsPerPixel,
                       ContourTracer& tracer, GlyfEncoder& encoder, GlyfOutlines& glyf,
                       uint32_t& points) {
  points = 0;
  int32_t dx = 0, dy = 0;
  const PixelRows image =
      glyph != nullptr ? GlyphPixels(font, *glyph, tracer, dx, dy) : PixelRows{};
  if (HasImage(image) && IsNarrow(image)) {
    GlyfSink sink{&encoder, GlyfBegin(encoder, 0, unitsPerPixel)};  // a blank image: no points
    const TracedExtent box = TraceNarrow(image, dx, dy, tracer, sink);
    points = sink.pen.count;
    return GlyfFinish(encoder, sink.pen, box.left, box.bottom, box.right, box.top, glyf);
  }
  TraceMoved(image, dx, dy, tracer);
  points = static_cast<uint32_t>(tracer.contours.points.size());
  return AppendGlyfGlyph(glyf, tracer.contours, unitsPerPixel, encoder);
}
