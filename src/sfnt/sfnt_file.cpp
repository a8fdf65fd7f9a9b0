#include "sfnt/sfnt_file.h"

#include <algorithm>
#include <string>

#include "font/status.h"
#include "sfnt/head_table.h"
#include "sfnt/sfnt_directory.h"

namespace {

std::string TagText(SfntTag tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(tag >> shift & 0xFF);
  return text;
}

bool Fail(Failure* failure, std::string reason) {
  if (failure != nullptr) {
    failure->code = StatusFailure;
    failure->reason = std::move(reason);
  }
  return false;
}

// The directory, sorted by tag, for tables laid out in file order after it. head's
// checkSumAdjustment makes the whole file sum to 0xB1B0AFBA; the file's sum is the
// directory's plus every table's checksum, so the tables go out as they are, uncopied.
void PutDirectory(SfntFile& file) {
  const auto count = static_cast<uint16_t>(file.tables.size());
  SfntPutRecord(file.directory, SfntOffsetTableFor(count));
  std::vector<SfntTableRecord> records(count);
  uint32_t offset = static_cast<uint32_t>(SfntRecordBytes<SfntOffsetTable>() +
                                          SfntRecordBytes<SfntTableRecord>() * count);
  uint32_t fileSum = 0;
  for (size_t i = 0; i < count; ++i) {
    const SfntBuiltTable& table = file.tables[i];
    // The pieces before the last are whole words, so their sums add.
    size_t length = table.data.bytes.size();
    uint32_t checksum = table.data.checksum;
    for (const TableWriter& piece : table.more) {
      length += piece.bytes.size();
      checksum += piece.checksum;
    }
    records[i] = {table.tag, checksum, offset, static_cast<uint32_t>(length)};
    offset += static_cast<uint32_t>((length + 3) & ~size_t{3});
    fileSum += checksum;
  }
  std::sort(records.begin(), records.end(),
            [](const SfntTableRecord& a, const SfntTableRecord& b) { return a.tag < b.tag; });
  for (const SfntTableRecord& record : records) SfntPutRecord(file.directory, record);
  fileSum += file.directory.checksum;
  for (SfntBuiltTable& table : file.tables) {
    if (table.tag == HeadTable::Tag)
      TableSet32(table.data, HeadChecksumAdjustmentOffset, 0xB1B0AFBAu - fileSum);
  }
}

}  // namespace

bool AssembleSfntFile(const SfntPlan& plan, std::span<const SfntTag> tags, SfntFile& file,
                      Failure* failure) {
  file = SfntFile();
  file.tables.resize(tags.size());
  for (size_t i = 0; i < tags.size(); ++i) file.tables[i].tag = tags[i];
  auto built = [&](SfntTag tag) -> SfntBuiltTable* {
    for (SfntBuiltTable& table : file.tables) {
      if (table.tag == tag) return &table;
    }
    return nullptr;
  };
  size_t made = 0;
  bool outlinesDone = !plan.finishOutlines;
  // In the rows' order, so that what a table needs is there before it.
  for (const SfntTableRow& row : SfntTableRows()) {
    SfntBuiltTable* table = built(row.tag);
    if (table == nullptr) continue;
    if (row.readsOutlines && !outlinesDone) {
      if (!plan.finishOutlines(failure)) return false;
      outlinesDone = true;
    }
    SfntNeeds needs;
    for (size_t k = 0; k < SfntMaxNeeds; ++k) {
      if (row.needs[k] == 0) continue;
      const SfntBuiltTable* needed = built(row.needs[k]);
      if (needed == nullptr) {
        return Fail(failure, "the " + TagText(row.tag) + " table needs the " +
                                 TagText(row.needs[k]) + " table");
      }
      needs.tags[k] = row.needs[k];
      needs.tables[k] = &needed->data;
    }
    row.build(plan, needs, table->data);
    if (row.pieces != nullptr) row.pieces(plan, table->more);
    ++made;
  }
  if (made != tags.size()) return Fail(failure, "a table has no builder");
  PutDirectory(file);
  return true;
}

namespace {

size_t TableLength(const SfntBuiltTable& table) {
  size_t length = table.data.bytes.size();
  for (const TableWriter& piece : table.more) length += piece.bytes.size();
  return length;
}

}  // namespace

void AppendSfntFile(const SfntFile& file, std::vector<uint8_t>& out) {
  size_t total = file.directory.bytes.size();
  for (const SfntBuiltTable& table : file.tables) total += (TableLength(table) + 3) & ~size_t{3};
  out.reserve(out.size() + total);
  out.insert(out.end(), file.directory.bytes.begin(), file.directory.bytes.end());
  for (const SfntBuiltTable& table : file.tables) {
    out.insert(out.end(), table.data.bytes.begin(), table.data.bytes.end());
    for (const TableWriter& piece : table.more)
      out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
    out.resize(out.size() + (4 - TableLength(table) % 4) % 4, 0);
  }
}

bool WriteSfntFile(const SfntFile& file, FontStream& stream) {
  auto put = [&](const uint8_t* bytes, size_t length) {
    return length == 0 || FontStreamPutBytes(stream, bytes, static_cast<long>(length)) >= 0;
  };
  if (!put(file.directory.bytes.data(), file.directory.bytes.size())) return false;
  static const uint8_t padding[3] = {0, 0, 0};
  for (const SfntBuiltTable& table : file.tables) {
    if (!put(table.data.bytes.data(), table.data.bytes.size())) return false;
    for (const TableWriter& piece : table.more) {
      if (!put(piece.bytes.data(), piece.bytes.size())) return false;
    }
    if (!put(padding, (4 - TableLength(table) % 4) % 4)) return false;
  }
  return true;
}
