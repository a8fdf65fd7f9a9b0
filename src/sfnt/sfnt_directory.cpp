#include "sfnt/sfnt_directory.h"

#include "font/status.h"

namespace {

bool Fail(Failure* failure, const char* reason) {
  if (failure != nullptr) {
    failure->code = StatusFailure;
    failure->reason = reason;
  }
  return false;
}

}  // namespace

SfntOffsetTable SfntOffsetTableFor(uint16_t count) {
  uint32_t power = 1, selector = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  SfntOffsetTable header;
  header.numTables = count;
  header.searchRange = static_cast<uint16_t>(power * 16);
  header.entrySelector = static_cast<uint16_t>(selector);
  header.rangeShift = static_cast<uint16_t>(count * 16u - power * 16);
  return header;
}

bool ReadSfntDirectory(ByteReader& in, SfntDirectory& directory, Failure* failure) {
  in.msbFirst = true;
  if (!SfntReadRecord(in, directory.header))
    return Fail(failure, "the table directory is cut short");
  const uint16_t count = directory.header.numTables;
  if (!ByteRoomFor(in, count, SfntRecordBytes<SfntTableRecord>()))
    return Fail(failure, "the table directory is cut short");
  directory.tables.resize(count);
  for (SfntTableRecord& table : directory.tables) {
    if (!SfntReadRecord(in, table)) return Fail(failure, "the table directory is cut short");
    if (in.size != ByteNoLimit && uint64_t{table.offset} + table.length > in.size)
      return Fail(failure, "a table lies outside the file");
  }
  return true;
}

const SfntTableRecord* FindSfntTable(const SfntDirectory& directory, SfntTag tag) {
  for (const SfntTableRecord& table : directory.tables) {
    if (table.tag == tag) return &table;
  }
  return nullptr;
}
