#pragma once
// The font-wide tables of a PCF file: properties and accelerators, into a FontInfo.
// Allocation failure comes out as std::bad_alloc, for the reader's entry to turn into
// its status.
#include "font/font_model.h"
#include "pcf/pcf_cursor.h"
#include "pcf/pcf_format.h"

// Fills propertyCount, properties and propertyIsString; names and string values become
// atoms. False when the table is of another kind, runs past the data, or points outside
// its string pool; info's arrays are then unchanged.
bool ReadPcfProperties(ByteReader& c, const PcfTocEntry& entry, FontInfo& info);

// Fills the flags other than allEncoded, the cell ascent and descent, the greatest
// overlap and the four bounds (the ink bounds copied from the others when the table has
// none). False when the kind is neither default nor with ink bounds, or the data end.
bool ReadPcfAccelerators(ByteReader& c, const PcfTocEntry& entry, FontInfo& info);
