#include "sfnt/glyf_table.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One coordinate's delta: a flag bit pair and none, one or two bytes.
inline uint8_t PutDelta(std::vector<uint8_t>& to, int32_t delta, uint8_t shortFlag,
                        uint8_t sameFlag) {
  if (delta == 0) return sameFlag;
  const int32_t magnitude = std::abs(delta);
  if (magnitude <= 255) {
    to.push_back(static_cast<uint8_t>(magnitude));
    return static_cast<uint8_t>(shortFlag | (delta > 0 ? sameFlag : 0));
  }
  to.push_back(static_cast<uint8_t>(static_cast<uint32_t>(delta) >> 8));
  to.push_back(static_cast<uint8_t>(delta));
  return 0;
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
  if (points.size() > 65535 || contours.endPoints.size() > 32767) return false;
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

  encoder.flags.clear();
  encoder.xs.clear();
  encoder.ys.clear();
  int32_t x = 0, y = 0;
  uint8_t lastFlag = 0;
  uint32_t repeats = 0;  // of the last flag written
  for (const ContourPoint& p : points) {
    const int32_t px = p.x * unitsPerPixel, py = p.y * unitsPerPixel;
    const uint8_t flag = static_cast<uint8_t>(
        GlyfOnCurve | PutDelta(encoder.xs, px - x, GlyfXShort, GlyfXSameOrPositive) |
        PutDelta(encoder.ys, py - y, GlyfYShort, GlyfYSameOrPositive));
    x = px;
    y = py;
    if (!encoder.flags.empty() && flag == lastFlag && repeats < 255) {
      if (repeats++ == 0) {
        encoder.flags.back() |= GlyfRepeat;
        encoder.flags.push_back(1);
      } else {
        ++encoder.flags.back();
      }
      continue;
    }
    encoder.flags.push_back(flag);
    lastFlag = flag;
    repeats = 0;
  }

  TableWriter& out = glyf.glyphs;
  TablePutS16(out, static_cast<int32_t>(contours.endPoints.size()));
  const GlyfBox box{static_cast<int16_t>(xMin), static_cast<int16_t>(yMin),
                    static_cast<int16_t>(xMax), static_cast<int16_t>(yMax)};
  for (int16_t v : {box.xMin, box.yMin, box.xMax, box.yMax}) TablePutS16(out, v);
  for (uint32_t end : contours.endPoints) TablePut16(out, end);
  TablePut16(out, 0);  // no instructions
  for (const std::vector<uint8_t>* part : {&encoder.flags, &encoder.xs, &encoder.ys})
    TableAppend(out, part->data(), part->size());
  TablePadTo4(out);

  glyf.boxes.push_back(box);
  glyf.offsets.push_back(static_cast<uint32_t>(out.bytes.size()));
  glyf.maxPoints = std::max(glyf.maxPoints, static_cast<uint16_t>(points.size()));
  glyf.maxContours = std::max(glyf.maxContours, static_cast<uint16_t>(contours.endPoints.size()));
  return true;
}

void BuildGlyfTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  if (plan.outlines != nullptr) TableAppend(out, plan.outlines->glyphs);
}
