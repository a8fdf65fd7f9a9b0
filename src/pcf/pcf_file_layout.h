#pragma once
// What a PCF file is laid out in and which tables it holds, without reading its glyphs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/glyph_format.h"
#include "platform/failure.h"

struct PcfFileLayout {
  GlyphFormat layout;            // of the bitmaps table's own format word
  std::vector<uint32_t> tables;  // the types of the table of contents, in its order
};

// From the whole file in memory: false, with the reason in failure when given, when it holds
// no table of contents or no bitmaps table whose format word lies in the file.
bool ReadPcfFileLayout(const uint8_t* data, size_t size, PcfFileLayout& layout, Failure* failure);

// The name of a table type, as messages say "the metrics table"; "unknown" for a type
// the format does not define.
const char* PcfTableName(uint32_t type);
