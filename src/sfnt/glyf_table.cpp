#include "sfnt/glyf_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

inline uint8_t* Put16(uint8_t* to, uint32_t v) {
  to[0] = static_cast<uint8_t>(v >> 8);
  to[1] = static_cast<uint8_t>(v);
  return to + 2;
}

bool Fits16(int64_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

GlyfPen GlyfBegin(GlyfEncoder& e, size_t mostPoints, int32_t unitsPerPixel) {
  // A point takes at most a flag and two bytes of each coordinate.
  if (e.flags.size() < mostPoints) e.flags.resize(mostPoints);
  if (e.xs.size() < 2 * mostPoints) e.xs.resize(2 * mostPoints);
  if (e.ys.size() < 2 * mostPoints) e.ys.resize(2 * mostPoints);
  e.endPoints.clear();
  e.tooMany = false;
  e.noFlag = 0;  // every flag has the on-curve bit
  GlyfPen pen;
  pen.flagAt = e.flags.data();
  pen.xAt = e.xs.data();
  pen.yAt = e.ys.data();
  pen.lastFlag = &e.noFlag;
  pen.unitsPerPixel = unitsPerPixel;
  return pen;
}

void GlyfAppendEmpty(GlyfOutlines& glyf) {
  if (glyf.offsets.empty()) glyf.offsets.push_back(0);
  glyf.boxes.push_back({});
  glyf.offsets.push_back(static_cast<uint32_t>(glyf.glyphs.bytes.size()));
}

bool GlyfFinish(GlyfEncoder& e, const GlyfPen& pen, int32_t left, int32_t bottom, int32_t right,
                int32_t top, GlyfOutlines& glyf) {
  if (pen.count == 0) {
    GlyfAppendEmpty(glyf);
    return true;
  }
  if (e.tooMany) return false;
  const int64_t scale = pen.unitsPerPixel;
  const int64_t xMin = left * scale, xMax = right * scale;
  const int64_t yMin = bottom * scale, yMax = top * scale;
  // Deltas are 16 bits too, so the box may span no more than they reach.
  if (!Fits16(xMin) || !Fits16(xMax) || !Fits16(yMin) || !Fits16(yMax) || !Fits16(xMax - xMin) ||
      !Fits16(yMax - yMin)) {
    return false;
  }
  if (glyf.offsets.empty()) glyf.offsets.push_back(0);
  const size_t loops = e.endPoints.size();
  const auto flagBytes = static_cast<size_t>(pen.flagAt - e.flags.data());
  const auto xBytes = static_cast<size_t>(pen.xAt - e.xs.data());
  const auto yBytes = static_cast<size_t>(pen.yAt - e.ys.data());
  std::vector<uint8_t>& out = glyf.glyphs.bytes;
  const size_t start = out.size();
  out.resize(start + ((12 + 2 * loops + flagBytes + xBytes + yBytes + 3) & ~size_t{3}));
  uint8_t* at = out.data() + start;
  at = Put16(at, static_cast<uint32_t>(loops));
  const GlyfBox box{static_cast<int16_t>(xMin), static_cast<int16_t>(yMin),
                    static_cast<int16_t>(xMax), static_cast<int16_t>(yMax)};
  for (int16_t v : {box.xMin, box.yMin, box.xMax, box.yMax})
    at = Put16(at, static_cast<uint16_t>(v));
  for (uint16_t end : e.endPoints) at = Put16(at, end);
  at = Put16(at, 0);  // no instructions
  std::memcpy(at, e.flags.data(), flagBytes);
  at += flagBytes;
  std::memcpy(at, e.xs.data(), xBytes);
  at += xBytes;
  std::memcpy(at, e.ys.data(), yBytes);
  at += yBytes;
  while (at != out.data() + out.size()) *at++ = 0;
  TableSumFrom(glyf.glyphs, start);

  glyf.boxes.push_back(box);
  glyf.offsets.push_back(static_cast<uint32_t>(out.size()));
  glyf.maxPoints = std::max(glyf.maxPoints, static_cast<uint16_t>(pen.count));
  glyf.maxContours = std::max(glyf.maxContours, static_cast<uint16_t>(loops));
  return true;
}

bool AppendGlyfGlyph(GlyfOutlines& glyf, const GlyphContours& contours, int32_t unitsPerPixel,
                     GlyfEncoder& encoder) {
  const std::vector<ContourPoint>& points = contours.points;
  if (points.empty()) {
    GlyfAppendEmpty(glyf);
    return true;
  }
  if (points.size() > 65535 || contours.endPoints.size() > 32767) return false;
  int32_t left = points[0].x, right = left, bottom = points[0].y, top = bottom;
  for (const ContourPoint& p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  GlyfPen pen = GlyfBegin(encoder, points.size(), unitsPerPixel);
  size_t i = 0;
  for (uint32_t end : contours.endPoints) {
    for (; i <= end && i < points.size(); ++i) GlyfPoint(pen, points[i].x, points[i].y);
    GlyfCloseContour(encoder, pen.count);
  }
  return GlyfFinish(encoder, pen, left, bottom, right, top, glyf);
}

void BuildGlyfTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  if (plan.outlines == nullptr) return;
  TableWriter& glyphs = plan.outlines->glyphs;
  if (out.bytes.empty()) {
    std::swap(out, glyphs);
  } else {
    TableAppend(out, glyphs);
  }
  glyphs = TableWriter{};
}

void TakeGlyfPieces(const SfntPlan& plan, std::vector<TableWriter>& more) {
  if (plan.outlines == nullptr) return;
  more = std::move(plan.outlines->pieces);
  plan.outlines->pieces.clear();
}
