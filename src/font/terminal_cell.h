#pragma once
// Padding of a fixed-cell font's glyphs to the full terminal cell.
#include <cstdint>

#include "font/font_model.h"

bool FitsTerminalCell(const FontInfo& info);
// Bytes all glyph images would take, padded to the terminal cell, at this glyph pad.
int64_t TerminalCellImageBytes(const Font& font, int32_t glyphPad);
// False when an image could not be allocated (the font stays consistent, partly padded).
bool PadGlyphsToTerminalCell(Font& font);
