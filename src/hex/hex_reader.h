#pragma once
// Reading Unifont .hex files into the font model: one glyph a line, "CODE:DIGITS", 16 rows
// of 8, 16, 24 or 32 pixels (32, 64, 96 or 128 hex digits).
#include <cstddef>
#include <cstdint>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// Whether the first bytes of a file's (decoded) content begin a .hex font: a first line of
// the form above.
bool IsHexContent(const uint8_t* head, size_t n);

// The glyphs in the file's order; codes are code points (ISO10646-1), a glyph of a code
// beyond 16 bits is kept unencoded under its name (u1F600). The cell is Unifont's: 14 rows
// above the baseline and 2 below, with Unifont's own properties.
// 85, or 80 with failure filled (the line and why) and nothing left in the font.
StatusCode ReadHexFont(Font& font, FontStream& stream, const GlyphFormat& layout,
                       Failure* failure);
