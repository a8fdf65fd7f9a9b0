#include "otb/otb_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "otb/otb_advance_drift.h"
#include "otb/otb_bitmap_tables.h"
#include "font/unicode_map.h"
#include "otb/otb_tables.h"

namespace {

struct TaggedTable {
  char tag[5];
  OtbTable table;
};

uint32_t TagValue(const char* tag) {
  return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8 | static_cast<uint8_t>(tag[3]);
}

std::string WarningText(const OtbPlan& plan) {
  if (plan.unmappedCodes == 0) return {};
  const FontInfo& info = plan.strikes[0].font->fontInfo;
  const std::string glyphs =
      std::to_string(plan.unmappedCodes) + (plan.unmappedCodes == 1 ? " glyph" : " glyphs");
  if (UnicodeMapForFont(info).kind == UnicodeMap::Kind::None) {
    return "charset " + FontCharsetName(info) + " has no known mapping to Unicode: " + glyphs +
           " kept, reachable by glyph index only";
  }
  return glyphs + (plan.unmappedCodes == 1 ? " has" : " have") +
         " no Unicode code point in charset " + FontCharsetName(info) +
         "; kept, reachable by glyph index only";
}

// Where the file's bytes go: a vector or a stream; false once a write failed.
using ByteSink = bool (*)(void* target, const uint8_t* bytes, size_t length);

// The offset table, the directory sorted by tag, then each table on a 4-byte boundary.
// head's checkSumAdjustment makes the whole file sum to 0xB1B0AFBA; the file's sum is the
// header's plus every table's checksum, so the tables go out as they are, uncopied.
bool Emit(std::vector<TaggedTable>& tables, ByteSink sink, void* target) {
  const uint32_t count = static_cast<uint32_t>(tables.size());
  uint32_t power = 1, selector = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  OtbTable header;
  OtbPut32(header, 0x00010000);
  OtbPut16(header, count);
  OtbPut16(header, power * 16);
  OtbPut16(header, selector);
  OtbPut16(header, count * 16 - power * 16);
  std::vector<size_t> sorted(count);
  for (size_t i = 0; i < count; ++i) sorted[i] = i;
  std::sort(sorted.begin(), sorted.end(),
            [&](size_t a, size_t b) { return TagValue(tables[a].tag) < TagValue(tables[b].tag); });
  size_t offset = 12 + 16 * size_t{count};
  std::vector<size_t> offsets(count);
  std::vector<uint32_t> sums(count);
  uint32_t fileSum = 0;
  for (size_t i = 0; i < count; ++i) {
    offsets[i] = offset;
    offset += (tables[i].table.bytes.size() + 3) & ~size_t{3};
    sums[i] = OtbChecksum(tables[i].table.bytes.data(), tables[i].table.bytes.size());
    fileSum += sums[i];
  }
  for (size_t i : sorted) {
    OtbPut32(header, TagValue(tables[i].tag));
    OtbPut32(header, sums[i]);
    OtbPut32(header, static_cast<uint32_t>(offsets[i]));
    OtbPut32(header, static_cast<uint32_t>(tables[i].table.bytes.size()));
  }
  fileSum += OtbChecksum(header.bytes.data(), header.bytes.size());
  for (TaggedTable& t : tables) {
    if (std::strcmp(t.tag, "head") == 0)
      OtbSet32(t.table, HeadChecksumAdjustmentOffset, 0xB1B0AFBAu - fileSum);
  }
  if (!sink(target, header.bytes.data(), header.bytes.size())) return false;
  static const uint8_t padding[3] = {0, 0, 0};
  for (const TaggedTable& t : tables) {
    const size_t length = t.table.bytes.size();
    if (!sink(target, t.table.bytes.data(), length) || !sink(target, padding, (4 - length % 4) % 4))
      return false;
  }
  return true;
}

bool AppendToVector(void* target, const uint8_t* bytes, size_t length) {
  auto& file = *static_cast<std::vector<uint8_t>*>(target);
  file.insert(file.end(), bytes, bytes + length);
  return true;
}

bool PutToStream(void* target, const uint8_t* bytes, size_t length) {
  return length == 0 || FontStreamPutBytes(*static_cast<FontStream*>(target), bytes,
                                           static_cast<long>(length)) >= 0;
}

StatusCode BuildSteps(const std::vector<OtbStrikeSource>& sources, ByteSink sink, void* target,
                      OtbWriteReport* report) {
  OtbPlan plan;
  std::string reason;
  if (!PlanOtbFont(sources, plan, reason)) {
    if (report != nullptr) report->reason = reason;
    return StatusFailure;
  }
  const OtbStyle style = OtbStyleOf(plan.strikes[0].font->fontInfo);
  // In the order clients read them.
  std::vector<TaggedTable> tables(10);
  const char* tags[] = {"head", "hhea", "maxp", "OS/2", "hmtx",
                        "cmap", "name", "post", "EBLC", "EBDT"};
  for (size_t i = 0; i < tables.size(); ++i) std::memcpy(tables[i].tag, tags[i], 5);
  BuildHeadTable(plan, style, tables[0].table);
  uint16_t longMetrics = 0;
  BuildHheaTable(plan, tables[1].table, longMetrics);
  BuildMaxpTable(plan, tables[2].table);
  BuildOs2Table(plan, style, tables[3].table);
  BuildHmtxTable(plan, longMetrics, tables[4].table);
  BuildCmapTable(plan, tables[5].table);
  BuildNameTable(plan, style, tables[6].table);
  BuildPostTable(plan, tables[7].table);
  BuildBitmapTables(plan, tables[8].table, tables[9].table);
  if (report != nullptr) {
    report->unmappedCodes = plan.unmappedCodes;
    report->warning = WarningText(plan);
    report->driftWarning = OtbAdvanceDriftWarning(plan);
    for (const OtbStrike& strike : plan.strikes) report->sizes.push_back(strike.ppem);
  }
  if (!Emit(tables, sink, target)) {
    if (report != nullptr) report->reason = "write failed";
    return StatusFailure;
  }
  return StatusSuccess;
}

}  // namespace

StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        OtbWriteReport* report) {
  file.clear();
  try {
    return BuildSteps(sources, AppendToVector, &file, report);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(file);
    if (report != nullptr) report->reason = "out of memory";
    return StatusFailure;
  }
}

StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        OtbWriteReport* report) {
  try {
    return BuildSteps(sources, PutToStream, &stream, report);
  } catch (const std::bad_alloc&) {
    if (report != nullptr) report->reason = "out of memory";
    return StatusFailure;
  }
}
