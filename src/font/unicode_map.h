#pragma once
// Unicode code points for the codes of a font, by its charset (CHARSET_REGISTRY and
// CHARSET_ENCODING). ISO10646-1 and ISO8859-1 map as they are; other charsets go through
// the system's iconv, one table per charset made on first use and kept for the process.
// A charset neither knows maps nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "font/font_model.h"

struct UnicodeMap {
  enum class Kind : uint8_t { None, Identity, Latin1, Table };
  Kind kind = Kind::None;
  // Kind::Table: one entry per code below tableSize, NoCodePoint where the code has no
  // character. Owned by the process-wide cache.
  const uint32_t* table = nullptr;
  size_t tableSize = 0;
};

constexpr uint32_t NoCodePoint = 0xFFFFFFFFu;

// The map of a charset; registry and encoding are compared without regard to case.
UnicodeMap UnicodeMapFor(std::string_view registry, std::string_view encoding);
// The map of a font's charset: its CHARSET_REGISTRY and CHARSET_ENCODING properties, else
// the last two fields of its FONT name.
UnicodeMap UnicodeMapForFont(const FontInfo& info);

// "KOI8-R": the font's charset as the map takes it, for messages; "(none given)" when the
// font names none.
std::string FontCharsetName(const FontInfo& info);

// One line (no line end) when the charset properties and the FONT name's charset fields
// disagree (the properties decide); empty when they agree or either is missing.
std::string FontCharsetDisagreement(const FontInfo& info);

// The code point of a font code (row in the high byte, column in the low byte); false when
// the charset has no character there.
inline bool MapCodeToUnicode(const UnicodeMap& map, uint32_t code, uint32_t& codePoint) {
  switch (map.kind) {
    case UnicodeMap::Kind::Identity:
      // Surrogates and the two noncharacters U+FFFE and U+FFFF are no characters to map.
      codePoint = code;
      return code < 0xD800 || (code > 0xDFFF && code < 0xFFFE);
    case UnicodeMap::Kind::Latin1:
      codePoint = code;
      return code < 0x100;
    case UnicodeMap::Kind::Table:
      if (code >= map.tableSize || map.table[code] == NoCodePoint) return false;
      codePoint = map.table[code];
      return true;
    case UnicodeMap::Kind::None:
      break;
  }
  return false;
}
