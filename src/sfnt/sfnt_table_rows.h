#pragma once
// The tables an sfnt writer chooses from, declared once as rows: the tag, the function that
// builds the table from the plan, the tables it needs built before it, whether it reads
// the outlines (which may still be in the making), and for glyf the pieces that follow. Adding a table is its own file and one row
// here.
#include <array>
#include <span>

#include "sfnt/sfnt_tables.h"

struct SfntTableRow {
  SfntTag tag;
  SfntTableBuilder* build;
  std::array<SfntTag, SfntMaxNeeds> needs;  // each a row above this one; 0 for none
  bool readsOutlines = false;  // the outlines, left side bearings or anything made from them
  SfntTablePieces* pieces = nullptr;  // the table's bytes after those build writes, if any
};

// Every table, each after the ones it needs, those that read the outlines last: the order
// tables are built in.
std::span<const SfntTableRow> SfntTableRows();
