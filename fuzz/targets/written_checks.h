#pragma once
// What every written OTB, TrueType and PSF file must be, checked by the targets that write them.
#include <cstdint>
#include <vector>

#include "font/font_model.h"

namespace fuzzsupport {

// An OTB file sums as the format says and, in the fuzz build, opens in FreeType with the
// given number of strikes, every glyph of each loading and fitting a strike. Returns the
// ink of every glyph id per strike, in ascending pixel size (empty outside the fuzz build,
// where FreeType is not linked).
std::vector<std::vector<int64_t>> CheckOtbFile(const std::vector<uint8_t>& file, int strikes);

// A TrueType file of one strike is such a file, and in the fuzz build FreeType draws its
// outlines at the strike's size, unhinted and antialiased, with every pixel 0 or 255 and
// each glyph's ink the strike's.
void CheckTtfFile(const std::vector<uint8_t>& file);

// A PSF2 file: the header within the console's limits, glyph images of the size it gives
// with nothing set right of the width, and a Unicode table of one entry per glyph in valid
// UTF-8. Every glyph holds at most the ink of the font's largest glyph.
void CheckPsfFile(const std::vector<uint8_t>& file, const Font& font);
// The font written by the PSF writer, which succeeds or says why not, and the file checked.
void CheckPsfWrite(const Font& font);

}  // namespace fuzzsupport
