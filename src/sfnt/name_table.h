#pragma once
// name: the family and style, the full, unique and PostScript names, the version and the
// copyright, in UTF-16 for Windows (platform 3, encoding 1, US English).
#include <cstdint>

#include "sfnt/sfnt_tables.h"

// Followed by count NameRecord, then the strings.
struct NameHeader {
  static constexpr SfntTag Tag = SfntTagOf("name");
  uint16_t format = 0;
  uint16_t count = 0;
  uint16_t stringOffset = 0;  // from the start of name

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.format, t.count, t.stringOffset);
  }
};
static_assert(SfntRecordBytes<NameHeader>() == 6);

struct NameRecord {
  uint16_t platformID = 0;
  uint16_t encodingID = 0;
  uint16_t languageID = 0;
  uint16_t nameID = 0;
  uint16_t length = 0;
  uint16_t stringOffset = 0;  // from the start of the strings

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.platformID, t.encodingID, t.languageID, t.nameID, t.length, t.stringOffset);
  }
};
static_assert(SfntRecordBytes<NameRecord>() == 12);

SfntTableBuilder BuildNameTable;
