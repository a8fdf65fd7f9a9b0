#pragma once
// Reading the embedded bitmap strikes of an sfnt (an OTB, or a TrueType or OpenType font with
// EBLC and EBDT) into the font model, one strike a font.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// Whether the first bytes of a file's (decoded) content are an sfnt whose table directory
// lists EBLC. A font of outlines alone is not one: it is named as such elsewhere.
bool IsOtbContent(const uint8_t* head, size_t n);

// What --info tells of such a file beyond one strike's font.
struct OtbFileFacts {
  std::vector<int> strikes;  // pixel sizes, in the file's order
  std::string family;        // name ID 16, else 1
  std::string style;         // name ID 17, else 2
  uint16_t unitsPerEm = 0;
  uint32_t glyphs = 0;  // maxp's count
  size_t codes = 0;     // code points of the Unicode cmap
  bool outlines = false;  // glyf or CFF beside the strikes
};

bool ReadOtbFileFacts(const uint8_t* data, size_t size, OtbFileFacts& facts, std::string& why);

// Reads the strike of ppem pixels (0: the file's first) whose glyphs are the font's, in
// glyph-id order: codes from cmap (ISO10646-1; code points beyond 16 bits stay unencoded),
// FONT_ASCENT and FONT_DESCENT from the strike's line metrics, the XLFD fields from name,
// OS/2 and the glyphs' advances, the underline from post. 85, or 80 with failure filled
// (a strike the file lacks is named with the sizes it has) and nothing left in the font.
StatusCode ReadOtbStrike(Font& font, FontStream& stream, const GlyphFormat& layout, int ppem,
                         Failure* failure);
StatusCode ReadOtbFont(Font& font, FontStream& stream, const GlyphFormat& layout,
                       Failure* failure);

// The pixel sizes of the file's strikes; false with failure filled when it is not one.
bool ReadOtbStrikeList(FontStream& stream, std::vector<int>& ppems, Failure* failure);
