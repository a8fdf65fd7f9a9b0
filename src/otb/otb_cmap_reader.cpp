#include "otb/otb_cmap_reader.h"

#include <algorithm>

#include "bytes/byte_reader.h"
#include "sfnt/cmap_table.h"

namespace {

// Overlapping groups or segments could claim every code many times over: more than this
// many codes in all is no real font.
constexpr uint64_t MaxMappedCodes = uint64_t{1} << 22;

bool Fail(std::string& why, const char* text) {
  why = text;
  return false;
}

ByteReader ReaderAt(const uint8_t* data, size_t size, uint64_t offset) {
  ByteReader in = ByteReaderOnBytes(data, size);
  in.msbFirst = true;
  in.position = offset <= size ? offset : size + 1;
  return in;
}

bool Add(std::vector<std::pair<uint32_t, uint16_t>>& codes, uint32_t code, uint32_t glyph) {
  if (glyph != 0 && glyph <= 0xFFFF) codes.emplace_back(code, static_cast<uint16_t>(glyph));
  return codes.size() <= MaxMappedCodes;
}

bool ReadFormat12(ByteReader& in, std::vector<std::pair<uint32_t, uint16_t>>& codes,
                  std::string& why) {
  CmapFormat12Header header;
  if (!SfntReadRecord(in, header) ||
      !ByteRoomFor(in, header.numGroups, SfntRecordBytes<CmapSequentialGroup>()))
    return Fail(why, "the cmap format 12 groups run past cmap");
  uint64_t mapped = 0;
  for (uint32_t i = 0; i < header.numGroups; ++i) {
    CmapSequentialGroup g;
    SfntReadRecord(in, g);
    if (g.endCharCode < g.startCharCode || g.endCharCode > 0x10FFFF)
      return Fail(why, "a cmap format 12 group is out of order or beyond U+10FFFF");
    mapped += uint64_t{g.endCharCode} - g.startCharCode + 1;
    if (mapped > MaxMappedCodes) return Fail(why, "the cmap groups map far more codes than there are");
    for (uint32_t c = g.startCharCode; c <= g.endCharCode; ++c) {
      Add(codes, c, g.startGlyphID + (c - g.startCharCode));
    }
  }
  return true;
}

bool ReadFormat4(ByteReader& in, std::vector<std::pair<uint32_t, uint16_t>>& codes,
                 std::string& why) {
  CmapFormat4Header header;
  if (!SfntReadRecord(in, header)) return Fail(why, "the cmap format 4 subtable is cut short");
  const uint32_t segments = header.segCountX2 / 2u;
  if (!ByteRoomFor(in, uint64_t{segments} * 4 + 1, 2))
    return Fail(why, "the cmap format 4 segments run past cmap");
  const uint64_t ends = in.position, starts = ends + 2 * uint64_t{segments} + 2;
  const uint64_t deltas = starts + 2 * uint64_t{segments}, ranges = deltas + 2 * uint64_t{segments};
  auto at16 = [&](uint64_t offset, uint16_t& v) {
    ByteReader r = in;
    r.position = offset;
    return ByteGet16(r, v);
  };
  uint64_t mapped = 0;
  for (uint32_t s = 0; s < segments; ++s) {
    uint16_t end = 0, first = 0, delta = 0, range = 0;
    at16(ends + 2 * s, end);
    at16(starts + 2 * s, first);
    at16(deltas + 2 * s, delta);
    at16(ranges + 2 * s, range);
    if (end < first) continue;
    mapped += uint32_t{end} - first + 1;
    if (mapped > MaxMappedCodes) return Fail(why, "the cmap segments map far more codes than there are");
    for (uint32_t c = first; c <= end; ++c) {
      if (c == 0xFFFF) break;  // the closing segment
      uint32_t glyph = 0;
      if (range == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        uint16_t id = 0;
        const uint64_t place = ranges + 2 * s + range + 2 * uint64_t{c - first};
        if (!at16(place, id)) return Fail(why, "a cmap format 4 glyph index lies outside cmap");
        glyph = id == 0 ? 0 : (id + delta) & 0xFFFF;
      }
      Add(codes, c, glyph);
    }
  }
  return true;
}

}  // namespace

bool ReadOtbCmap(const uint8_t* cmap, size_t size,
                 std::vector<std::pair<uint32_t, uint16_t>>& codes, std::string& why) {
  codes.clear();
  ByteReader in = ReaderAt(cmap, size, 0);
  CmapHeader header;
  if (!SfntReadRecord(in, header) ||
      !ByteRoomFor(in, header.numTables, SfntRecordBytes<CmapEncodingRecord>()))
    return Fail(why, "the cmap encoding records run past cmap");
  // The best Unicode subtable: Windows full repertoire, Windows BMP, then Unicode platform.
  int best = 0;
  uint32_t bestOffset = 0;
  for (uint16_t i = 0; i < header.numTables; ++i) {
    CmapEncodingRecord record;
    SfntReadRecord(in, record);
    const int rank = record.platformID == 3 && record.encodingID == 10   ? 4
                     : record.platformID == 3 && record.encodingID == 1  ? 3
                     : record.platformID == 0                            ? 2
                                                                         : 0;
    if (rank > best) {
      best = rank;
      bestOffset = record.subtableOffset;
    }
  }
  if (best == 0) return true;
  ByteReader sub = ReaderAt(cmap, size, bestOffset);
  uint16_t format = 0;
  {
    ByteReader peek = sub;
    if (!ByteGet16(peek, format)) return Fail(why, "a cmap subtable lies outside cmap");
  }
  bool ok = true;
  if (format == 12) {
    ok = ReadFormat12(sub, codes, why);
  } else if (format == 4) {
    ok = ReadFormat4(sub, codes, why);
  } else {
    return Fail(why, "the Unicode cmap subtable is of a format other than 4 and 12");
  }
  if (!ok) return false;
  const auto byCode = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (std::is_sorted(codes.begin(), codes.end(), byCode) &&
      std::adjacent_find(codes.begin(), codes.end(), [](const auto& a, const auto& b) {
        return a.first == b.first;
      }) == codes.end())
    return true;  // the usual table: groups in code order, none overlapping
  std::stable_sort(codes.begin(), codes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  codes.erase(std::unique(codes.begin(), codes.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              codes.end());
  return true;
}
