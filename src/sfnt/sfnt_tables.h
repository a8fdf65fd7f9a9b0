#pragma once
// What every table's builder is handed: the plan and the tables its row (sfnt_table_rows.h)
// declared it needs, built before it. A builder reaches what it needs of another table only
// through those.
#include <array>
#include <cstddef>
#include <cstdint>

#include "bytes/byte_reader.h"
#include "bytes/table_writer.h"
#include "sfnt/sfnt_plan.h"
#include "sfnt/sfnt_record.h"

using SfntTag = uint32_t;

constexpr SfntTag SfntTagOf(const char (&name)[5]) {
  return static_cast<SfntTag>(static_cast<uint8_t>(name[0])) << 24 |
         static_cast<SfntTag>(static_cast<uint8_t>(name[1])) << 16 |
         static_cast<SfntTag>(static_cast<uint8_t>(name[2])) << 8 | static_cast<uint8_t>(name[3]);
}

constexpr size_t SfntMaxNeeds = 2;

// The tables a row declared it needs, as built; tags of 0 are unused places.
struct SfntNeeds {
  std::array<SfntTag, SfntMaxNeeds> tags{};
  std::array<const TableWriter*, SfntMaxNeeds> tables{};
};

// The needed table's bytes; none for a table the row did not declare.
const TableWriter* SfntNeededTable(const SfntNeeds& needs, SfntTag tag);

// The fixed part of a needed table as its record R (whose Tag names the table), read back
// from the bytes built: what a builder takes from another table is what that table holds.
template <typename R>
R SfntNeeded(const SfntNeeds& needs) {
  R record{};
  if (const TableWriter* table = SfntNeededTable(needs, R::Tag)) {
    ByteReader in = ByteReaderOnBytes(table->bytes.data(), table->bytes.size());
    in.msbFirst = true;
    SfntReadRecord(in, record);
  }
  return record;
}

using SfntTableBuilder = void(const SfntPlan& plan, const SfntNeeds& needs, TableWriter& out);

// For a table made in pieces too large to copy into one (the outlines): hands them over to
// follow the bytes its builder wrote, which are whole words, as is each piece but the last.
using SfntTablePieces = void(const SfntPlan& plan, std::vector<TableWriter>& more);
