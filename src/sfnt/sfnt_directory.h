#pragma once
// The start of every sfnt file: the offset table and the table directory, one record per
// table sorted by tag. Written by the file assembly, read back by ReadSfntDirectory.
#include <cstdint>
#include <vector>

#include "bytes/byte_reader.h"
#include "platform/failure.h"
#include "sfnt/sfnt_record.h"
#include "sfnt/sfnt_tables.h"

struct SfntOffsetTable {
  uint32_t sfntVersion = 0x00010000;
  uint16_t numTables = 0;
  uint16_t searchRange = 0;  // 16 x the largest power of two <= numTables
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.sfntVersion, t.numTables, t.searchRange, t.entrySelector, t.rangeShift);
  }
};
static_assert(SfntRecordBytes<SfntOffsetTable>() == 12);

struct SfntTableRecord {
  SfntTag tag = 0;
  uint32_t checksum = 0;
  uint32_t offset = 0;  // from the start of the file
  uint32_t length = 0;  // without the padding after it

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.tag, t.checksum, t.offset, t.length);
  }
};
static_assert(SfntRecordBytes<SfntTableRecord>() == 16);

// The offset table with its search fields for count tables.
SfntOffsetTable SfntOffsetTableFor(uint16_t count);

struct SfntDirectory {
  SfntOffsetTable header;
  std::vector<SfntTableRecord> tables;  // as the file lists them
};

// Reads the directory at the start of the file in; false with the reason when it is cut
// short or a table lies outside the file's size (where the reader knows it).
bool ReadSfntDirectory(ByteReader& in, SfntDirectory& directory, Failure* failure);

// The table of this tag; none when the file has none.
const SfntTableRecord* FindSfntTable(const SfntDirectory& directory, SfntTag tag);
