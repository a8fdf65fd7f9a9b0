#pragma once
// Writes a font in memory as BDF 2.1 text.
#include <string>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// Writes the whole font (as the BDF or the PCF reader built it) so that reading the text
// back gives the same glyphs, codes, advances, names, scalable widths and properties.
// FONT_ASCENT, FONT_DESCENT and DEFAULT_CHAR come from the font's cell and default
// character, not from its property list. A glyph that several codes share is written once
// per code, the extra copies after all other glyphs.
// 85 when every byte was handed to the stream and stored; 80 when the font cannot be
// written as BDF that reads back the same, memory ran out or a write failed (failure, when
// given, says why; part of the text may have been written).
StatusCode WriteBdfFont(const Font& font, FontStream& stream, Failure* failure = nullptr);
