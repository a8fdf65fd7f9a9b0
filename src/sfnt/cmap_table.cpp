#include "sfnt/cmap_table.h"

#include <algorithm>
#include <vector>

namespace {

// Consecutive code points with consecutive glyph ids.
struct Segment {
  uint32_t start = 0, end = 0;
  uint16_t glyph = 0;  // glyph of start
};

std::vector<Segment> Segments(const SfntPlan& plan) {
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
bool PutFormat4(TableWriter& t, const std::vector<Segment>& all) {
  std::vector<Segment> segments;
  for (const Segment& s : all) {
    if (s.start >= 0xFFFF) break;
    segments.push_back({s.start, std::min<uint32_t>(s.end, 0xFFFE), s.glyph});
  }
  bool complete =
      std::none_of(all.begin(), all.end(), [](const Segment& s) { return s.end >= 0xFFFF; });
  constexpr size_t fixedBytes = SfntRecordBytes<CmapFormat4Header>() + 2;  // and the reserved 0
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
  CmapFormat4Header header;
  header.length = static_cast<uint16_t>(fixedBytes + 8 * count);
  header.segCountX2 = static_cast<uint16_t>(count * 2);
  header.searchRange = static_cast<uint16_t>(searchRange);
  header.entrySelector = static_cast<uint16_t>(selector);
  header.rangeShift = static_cast<uint16_t>(count * 2 - searchRange);
  SfntPutRecord(t, header);
  for (const Segment& s : segments) TablePut16(t, s.end);
  TablePut16(t, 0);  // reserved
  for (const Segment& s : segments) TablePut16(t, s.start);
  for (const Segment& s : segments) {
    TablePut16(t, s.start == 0xFFFF ? 1u : (s.glyph - s.start) & 0xFFFFu);  // idDelta, modulo 65536
  }
  for (size_t i = 0; i < segments.size(); ++i) TablePut16(t, 0);  // idRangeOffset
  return complete;
}

void PutFormat12(TableWriter& t, const std::vector<Segment>& segments) {
  CmapFormat12Header header;
  header.length = static_cast<uint32_t>(SfntRecordBytes<CmapFormat12Header>() +
                                        SfntRecordBytes<CmapSequentialGroup>() * segments.size());
  header.numGroups = static_cast<uint32_t>(segments.size());
  SfntPutRecord(t, header);
  for (const Segment& s : segments) SfntPutRecord(t, CmapSequentialGroup{s.start, s.end, s.glyph});
}

}  // namespace

void BuildCmapTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  const std::vector<Segment> segments = Segments(plan);
  TableWriter format4;
  const bool complete = PutFormat4(format4, segments);
  CmapHeader header;
  header.numTables = complete ? 1 : 2;
  SfntPutRecord(out, header);
  const uint32_t first = static_cast<uint32_t>(
      SfntRecordBytes<CmapHeader>() + SfntRecordBytes<CmapEncodingRecord>() * header.numTables);
  SfntPutRecord(out, CmapEncodingRecord{3, 1, first});  // Windows, Unicode BMP
  if (!complete) {
    SfntPutRecord(out, CmapEncodingRecord{3, 10,  // Windows, Unicode full repertoire
                                          first + static_cast<uint32_t>(format4.bytes.size())});
  }
  TableAppend(out, format4);
  if (!complete) PutFormat12(out, segments);
}
