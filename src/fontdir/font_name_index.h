#pragma once
// The first entry of each font name in a table, found by a hash of the name: a slot holds
// the entry's place and 32 bits of its hash, 8 bytes, where a map from a copy of each name
// took about 150 bytes an entry.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fontdir/font_name_entry.h"

struct FontNameSlot {
  int32_t place = -1;  // in the entries; -1: free
  uint32_t hash = 0;
};

struct FontNameIndex {
  std::vector<FontNameSlot> slots;  // open addressing, a power of two, at most half full
  size_t used = 0;
};

uint32_t HashFontName(std::string_view name);
// The place of the first entry named exactly name, or -1.
int32_t FindInFontNameIndex(const FontNameIndex& index, const std::vector<FontNameEntry>& entries,
                            std::string_view name);
// Makes place the first entry of name unless an earlier entry has that name. Growth may
// throw std::bad_alloc, before the index holds place (it answers as it did).
void AddToFontNameIndex(FontNameIndex& index, const std::vector<FontNameEntry>& entries,
                        std::string_view name, int32_t place);
