#pragma once
// The Unicode codes of an sfnt's glyphs, from its cmap: the Windows Unicode subtables
// (format 12 for every plane, else format 4), else a Unicode-platform one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// (code point, glyph id) pairs, each code point once; false with why for a damaged table.
// A table without a Unicode subtable gives none.
bool ReadOtbCmap(const uint8_t* cmap, size_t size,
                 std::vector<std::pair<uint32_t, uint16_t>>& codes, std::string& why);
