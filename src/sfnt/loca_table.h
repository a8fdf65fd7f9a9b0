#pragma once
// loca: where each glyph of glyf starts. The short form holds offsets halved in 16 bits,
// so it serves only when every offset is even and below 131072.
#include <cstdint>
#include <vector>

#include "sfnt/sfnt_tables.h"

// Whether the offsets need the long form (head's indexToLocFormat 1).
bool LocaNeedsLongOffsets(const std::vector<uint32_t>& glyfOffsets);

void PutLocaOffsets(const std::vector<uint32_t>& glyfOffsets, TableWriter& out);

// The plan's outline offsets, in the form LocaNeedsLongOffsets chooses.
SfntTableBuilder BuildLocaTable;
