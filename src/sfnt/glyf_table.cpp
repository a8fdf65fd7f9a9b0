#include "sfnt/glyf_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// One coordinate's delta: a flag bit pair and none, one or two bytes at to.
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

inline uint8_t* Put16(uint8_t* to, uint32_t v) {
  to[0] = static_cast<uint8_t>(v >> 8);
  to[1] = static_cast<uint8_t>(v);
  return to + 2;
}

bool Fits16(int64_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

bool AppendGlyfGlyph(GlyfOutlines& glyf, const GlyphContours& contours, int32_t unitsPerPixel,
                     GlyfEncoder& encoder) {
  if (glyf.offsets.empty()) glyf.offsets.push_back(0);
  const std::vector<ContourPoint>& points = contours.points;
  if (points.empty()) {
    glyf.boxes.push_back({});
    glyf.offsets.push_back(static_cast<uint32_t>(glyf.glyphs.bytes.size()));
    return true;
  }
  const size_t count = points.size(), loops = contours.endPoints.size();
  if (count > 65535 || loops > 32767) return false;
  int32_t left = points[0].x, right = left, bottom = points[0].y, top = bottom;
  for (const ContourPoint& p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  const int64_t scale = unitsPerPixel;
  const int64_t xMin = left * scale, xMax = right * scale;
  const int64_t yMin = bottom * scale, yMax = top * scale;
  // Deltas are 16 bits too, so the box may span no more than they reach.
  if (!Fits16(xMin) || !Fits16(xMax) || !Fits16(yMin) || !Fits16(yMax) || !Fits16(xMax - xMin) ||
      !Fits16(yMax - yMin)) {
    return false;
  }

  // The flags go straight into the table; the coordinates, which follow them, wait here.
  if (encoder.xs.size() < 2 * count) encoder.xs.resize(2 * count);
  if (encoder.ys.size() < 2 * count) encoder.ys.resize(2 * count);
  std::vector<uint8_t>& out = glyf.glyphs.bytes;
  const size_t start = out.size();
  out.resize(start + 12 + 2 * loops + 5 * count + 3);  // the most it can take
  uint8_t* at = out.data() + start;
  at = Put16(at, static_cast<uint32_t>(loops));
  const GlyfBox box{static_cast<int16_t>(xMin), static_cast<int16_t>(yMin),
                    static_cast<int16_t>(xMax), static_cast<int16_t>(yMax)};
  for (int16_t v : {box.xMin, box.yMin, box.xMax, box.yMax})
    at = Put16(at, static_cast<uint16_t>(v));
  for (uint32_t end : contours.endPoints) at = Put16(at, end);
  at = Put16(at, 0);  // no instructions
  uint8_t* xs = encoder.xs.data();
  uint8_t* ys = encoder.ys.data();
  int32_t x = 0, y = 0;
  uint8_t* lastFlag = nullptr;
  uint32_t repeats = 0;  // of the last flag written
  for (const ContourPoint& p : points) {
    const int32_t px = p.x * unitsPerPixel, py = p.y * unitsPerPixel;
    const uint8_t flag =
        static_cast<uint8_t>(GlyfOnCurve | PutDelta(xs, px - x, GlyfXShort, GlyfXSameOrPositive) |
                             PutDelta(ys, py - y, GlyfYShort, GlyfYSameOrPositive));
    x = px;
    y = py;
    if (lastFlag != nullptr && (*lastFlag & ~GlyfRepeat) == flag && repeats < 255) {
      if (repeats++ == 0) {
        *lastFlag |= GlyfRepeat;
        *at++ = 1;
      } else {
        ++at[-1];
      }
      continue;
    }
    lastFlag = at;
    *at++ = flag;
    repeats = 0;
  }
  const size_t xBytes = static_cast<size_t>(xs - encoder.xs.data());
  const size_t yBytes = static_cast<size_t>(ys - encoder.ys.data());
  std::memcpy(at, encoder.xs.data(), xBytes);
  at += xBytes;
  std::memcpy(at, encoder.ys.data(), yBytes);
  at += yBytes;
  while ((at - out.data()) % 4 != 0) *at++ = 0;
  out.resize(static_cast<size_t>(at - out.data()));
  TableSumFrom(glyf.glyphs, start);

  glyf.boxes.push_back(box);
  glyf.offsets.push_back(static_cast<uint32_t>(out.size()));
  glyf.maxPoints = std::max(glyf.maxPoints, static_cast<uint16_t>(count));
  glyf.maxContours = std::max(glyf.maxContours, static_cast<uint16_t>(loops));
  return true;
}

void JoinOutlines(GlyfOutlines& glyf, const GlyfOutlines& part) {
  if (glyf.offsets.empty()) glyf.offsets.push_back(0);
  const auto base = static_cast<uint32_t>(glyf.glyphs.bytes.size());
  TableAppend(glyf.glyphs, part.glyphs);  // both whole words: the sums add
  for (size_t i = 1; i < part.offsets.size(); ++i) glyf.offsets.push_back(base + part.offsets[i]);
  glyf.boxes.insert(glyf.boxes.end(), part.boxes.begin(), part.boxes.end());
  glyf.maxPoints = std::max(glyf.maxPoints, part.maxPoints);
  glyf.maxContours = std::max(glyf.maxContours, part.maxContours);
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
