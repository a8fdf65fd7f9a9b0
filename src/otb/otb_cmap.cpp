// cmap: Unicode to glyph id, format 4 for the Basic Multilingual Plane and, when codes lie
// beyond it (or format 4 cannot hold them all), format 12 for every code.
#include <algorithm>

#include "otb/otb_tables.h"

namespace {

// Consecutive code points with consecutive glyph ids.
struct Segment {
  uint32_t start = 0, end = 0;
  uint16_t glyph = 0;  // glyph of start
};

std::vector<Segment> Segments(const OtbPlan& plan) {
  std::vector<Segment> segments;
  for (const auto& [codePoint, glyph] : plan.codePoints) {
    if (!segments.empty()) {
      Segment& last = segments.back();
      if (codePoint == last.end + 1 && glyph == last.glyph + (codePoint - last.start)) {
        last.end = codePoint;
        continue;
      }
    }
    segments.push_back({codePoint, codePoint, glyph});
  }
  return segments;
}

// Format 4 of the segments below U+FFFF; false when some did not fit its 16-bit length.
bool PutFormat4(OtbTable& t, const std::vector<Segment>& all) {
  std::vector<Segment> segments;
  for (const Segment& s : all) {
    if (s.start >= 0xFFFF) break;
    segments.push_back({s.start, std::min<uint32_t>(s.end, 0xFFFE), s.glyph});
  }
  bool complete =
      std::none_of(all.begin(), all.end(), [](const Segment& s) { return s.end >= 0xFFFF; });
  const size_t fixedBytes = 16;
  const size_t maxSegments = (0xFFFF - fixedBytes) / 8 - 1;  // the closing segment besides
  if (segments.size() > maxSegments) {
    segments.resize(maxSegments);
    complete = false;
  }
  segments.push_back({0xFFFF, 0xFFFF, 0});  // the closing segment, which maps to glyph 0
  const uint32_t count = static_cast<uint32_t>(segments.size());
  uint32_t searchRange = 2, selector = 0;
  while (searchRange * 2 <= count * 2) {
    searchRange *= 2;
    ++selector;
  }
  OtbPut16(t, 4);
  OtbPut16(t, static_cast<uint32_t>(fixedBytes + 8 * count));
  OtbPut16(t, 0);  // language
  OtbPut16(t, count * 2);
  OtbPut16(t, searchRange);
  OtbPut16(t, selector);
  OtbPut16(t, count * 2 - searchRange);
  for (const Segment& s : segments) OtbPut16(t, s.end);
  OtbPut16(t, 0);  // reserved
  for (const Segment& s : segments) OtbPut16(t, s.start);
  for (const Segment& s : segments) {
    OtbPut16(t, s.start == 0xFFFF ? 1u : (s.glyph - s.start) & 0xFFFFu);  // idDelta, modulo 65536
  }
  for (size_t i = 0; i < segments.size(); ++i) OtbPut16(t, 0);  // idRangeOffset
  return complete;
}

void PutFormat12(OtbTable& t, const std::vector<Segment>& segments) {
  OtbPut16(t, 12);
  OtbPut16(t, 0);
  OtbPut32(t, static_cast<uint32_t>(16 + 12 * segments.size()));
  OtbPut32(t, 0);  // language
  OtbPut32(t, static_cast<uint32_t>(segments.size()));
  for (const Segment& s : segments) {
    OtbPut32(t, s.start);
    OtbPut32(t, s.end);
    OtbPut32(t, s.glyph);
  }
}

}  // namespace

void BuildCmapTable(const OtbPlan& plan, OtbTable& cmap) {
  const std::vector<Segment> segments = Segments(plan);
  OtbTable format4;
  const bool complete = PutFormat4(format4, segments);
  const uint32_t subtables = complete ? 1 : 2;
  OtbPut16(cmap, 0);
  OtbPut16(cmap, subtables);
  const uint32_t first = 4 + 8 * subtables;
  OtbPut16(cmap, 3);
  OtbPut16(cmap, 1);  // Windows, Unicode BMP
  OtbPut32(cmap, first);
  if (!complete) {
    OtbPut16(cmap, 3);
    OtbPut16(cmap, 10);  // Windows, Unicode full repertoire
    OtbPut32(cmap, first + static_cast<uint32_t>(format4.bytes.size()));
  }
  cmap.bytes.insert(cmap.bytes.end(), format4.bytes.begin(), format4.bytes.end());
  if (!complete) PutFormat12(cmap, segments);
}
