#pragma once
// Inputs shared by the conversion tests.
#include <string>

#include "actions/font_formats.h"
#include "font/glyph_format.h"

namespace shelltest {

// The program's default layout: glyph pad 1, scan unit 1, high bit and high byte first.
inline constexpr GlyphFormat DefaultLayout{HighBitFirst, HighByteFirst, 1, 1};

inline std::string ExampleFont(const char* name) {
  return std::string(NORVANE_SOURCE_DIR) + "/examples/" + name;
}

// A font whose second glyph lacks its ENCODING line: line 20 holds SWIDTH instead.
inline const char* BrokenBdf() {
  return "STARTFONT 2.1\n"
         "FONT broken\n"
         "SIZE 8 75 75\n"
         "FONTBOUNDINGBOX 2 2 0 0\n"
         "STARTPROPERTIES 2\n"
         "FONT_ASCENT 2\n"
         "FONT_DESCENT 0\n"
         "ENDPROPERTIES\n"
         "CHARS 2\n"
         "STARTCHAR a\n"
         "ENCODING 97\n"
         "SWIDTH 500 0\n"
         "DWIDTH 2 0\n"
         "BBX 2 2 0 0\n"
         "BITMAP\n"
         "C0\n"
         "40\n"
         "ENDCHAR\n"
         "STARTCHAR b\n"
         "SWIDTH 500 0\n"
         "DWIDTH 2 0\n"
         "BBX 2 2 0 0\n"
         "BITMAP\n"
         "C0\n"
         "C0\n"
         "ENDCHAR\n"
         "ENDFONT\n";
}

}  // namespace shelltest

// The rows of the format table the tests convert to.
inline const FontFormat* PcfRow() { return FindFontFormat("pcf"); }
inline const FontFormat* BdfRow() { return FindFontFormat("bdf"); }
