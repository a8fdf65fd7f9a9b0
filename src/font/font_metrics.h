#pragma once
// Font-wide metrics, accelerator flags, terminal-cell padding, ink metrics and lookups.
#include <cstdint>

#include "font/font_model.h"

void FoldMetrics(CharMetrics& minimum, CharMetrics& maximum, const CharMetrics& m);

void ComputeFontBounds(Font& font);
bool FitsTerminalCell(const FontInfo& info);
// Bytes all glyph images would take, padded to the terminal cell, at this glyph pad.
int64_t TerminalCellImageBytes(const Font& font, int32_t glyphPad);
// False when an image could not be allocated (the font stays consistent, partly padded).
bool PadGlyphsToTerminalCell(Font& font);
void ComputeInfoFlags(FontInfo& info);
// False when the ink array could not be allocated (the font then has no ink metrics).
bool AddInkMetrics(Font& font);
void ComputeGlyphInk(const Font& font, const Glyph& glyph, CharMetrics& ink);
void ComputeInkBounds(Font& font);
int32_t ComputeFontWeight(const Font& font);

StatusCode LookupGlyphs(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                        int32_t* outCount, const Glyph** outList);
StatusCode LookupMetrics(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                         int32_t* outCount, const CharMetrics** outList);
