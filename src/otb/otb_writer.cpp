#include "otb/otb_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "otb/otb_bitmap_tables.h"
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
  return std::to_string(plan.unmappedCodes) + (plan.unmappedCodes == 1 ? " glyph has" : " glyphs have") +
         " no Unicode code point in this charset; kept, reachable by glyph index only";
}

// The offset table, the directory sorted by tag, then each table on a 4-byte boundary;
// last, head's checkSumAdjustment makes the whole file sum to 0xB1B0AFBA.
void Assemble(std::vector<TaggedTable>& tables, std::vector<uint8_t>& file) {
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
  for (size_t i = 0; i < count; ++i) {
    offsets[i] = offset;
    offset += (tables[i].table.bytes.size() + 3) & ~size_t{3};
  }
  for (size_t i : sorted) {
    const OtbTable& t = tables[i].table;
    OtbPut32(header, TagValue(tables[i].tag));
    OtbPut32(header, OtbChecksum(t.bytes.data(), t.bytes.size()));
    OtbPut32(header, static_cast<uint32_t>(offsets[i]));
    OtbPut32(header, static_cast<uint32_t>(t.bytes.size()));
  }
  file.clear();
  file.reserve(offset);
  file.insert(file.end(), header.bytes.begin(), header.bytes.end());
  size_t headAt = 0;
  for (TaggedTable& t : tables) {
    if (std::strcmp(t.tag, "head") == 0) headAt = file.size();
    file.insert(file.end(), t.table.bytes.begin(), t.table.bytes.end());
    file.resize((file.size() + 3) & ~size_t{3}, 0);
    std::vector<uint8_t>().swap(t.table.bytes);  // each table's memory goes as soon as it is copied
  }
  const uint32_t adjustment = 0xB1B0AFBAu - OtbChecksum(file.data(), file.size());
  OtbTable patch;
  OtbPut32(patch, adjustment);
  std::copy(patch.bytes.begin(), patch.bytes.end(), file.begin() + static_cast<long>(headAt + HeadChecksumAdjustmentOffset));
}

StatusCode BuildSteps(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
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
  const char* tags[] = {"head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "name", "post", "EBLC", "EBDT"};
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
  Assemble(tables, file);
  if (report != nullptr) {
    report->unmappedCodes = plan.unmappedCodes;
    report->warning = WarningText(plan);
  }
  return StatusSuccess;
}

}  // namespace

StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        OtbWriteReport* report) {
  try {
    return BuildSteps(sources, file, report);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(file);
    if (report != nullptr) report->reason = "out of memory";
    return StatusFailure;
  }
}

StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        OtbWriteReport* report) {
  std::vector<uint8_t> file;
  const StatusCode status = BuildOtbFile(sources, file, report);
  if (status != StatusSuccess) return status;
  if (FontStreamPutBytes(stream, file.data(), static_cast<long>(file.size())) < 0) {
    if (report != nullptr) report->reason = "write failed";
    return StatusFailure;
  }
  return StatusSuccess;
}
