#pragma once
// The file assembly shared by every sfnt writer: the chosen tables built from the plan,
// each after those it needs, then the offset table, the directory sorted by tag, every
// table on a 4-byte boundary, the checksums and head's checkSumAdjustment.
#include <cstdint>
#include <span>
#include <vector>

#include "bytes/table_writer.h"
#include "platform/failure.h"
#include "platform/font_stream.h"
#include "sfnt/sfnt_plan.h"
#include "sfnt/sfnt_table_rows.h"

struct SfntBuiltTable {
  SfntTag tag = 0;
  TableWriter data;
  std::vector<TableWriter> more;  // the rest of the table, piece by piece, after data
};

struct SfntFile {
  TableWriter directory;               // the offset table and the table directory
  std::vector<SfntBuiltTable> tables;  // in file order
};

// Builds the tables of the tags, in that order in the file. False with the reason when a
// tag has no row or a table needs one the tags leave out.
bool AssembleSfntFile(const SfntPlan& plan, std::span<const SfntTag> tags, SfntFile& file,
                      Failure* failure);

// The whole file, appended to out.
void AppendSfntFile(const SfntFile& file, std::vector<uint8_t>& out);

// The whole file, written to the stream; false when a write failed.
bool WriteSfntFile(const SfntFile& file, FontStream& stream);
