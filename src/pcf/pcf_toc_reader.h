#pragma once
// The header and table of contents of a PCF file, and the step into one of its tables.
#include <cstdint>
#include <vector>

#include "pcf/pcf_cursor.h"
#include "pcf/pcf_format.h"

// Reads the magic number, the table count and the entries from the cursor's position,
// which must be the start of the file. False when the magic is wrong, the data end, or
// the count is negative or its entries would not fit in 32 bits.
bool ReadPcfTableOfContents(ByteReader& c, std::vector<PcfTocEntry>& toc);

// The first entry of the type, in table-of-contents order; null when there is none.
const PcfTocEntry* FindPcfTable(const std::vector<PcfTocEntry>& toc, uint32_t type);

// Goes to the table's offset (over a stream only forward), limits reads to its declared
// size and takes its format word, which sets the byte order of its fields.
bool OpenPcfTable(ByteReader& c, const PcfTocEntry& entry, PcfFormat& format);

// The same without the limit: for the font-wide tables, whose declared sizes writers do
// not all get right and whose fields are bounded by the file alone.
bool EnterPcfTable(ByteReader& c, const PcfTocEntry& entry, PcfFormat& format);
