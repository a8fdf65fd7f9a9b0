#pragma once
// Reading back what the PSF writer made, and what a BDF text draws, apart from the code
// under test: the PSF2 layout and BDF glyph blocks parsed here by hand.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "font/font_model.h"
#include "psf/psf_glyph_choice.h"

namespace psffiles {

struct PsfFile {
  uint32_t version = 0, headerSize = 0, flags = 0, count = 0, charSize = 0, height = 0, width = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // charSize bytes each
  std::vector<std::vector<uint32_t>> codes;  // per glyph, from the Unicode table
  size_t tableEnd = 0;                       // bytes up to the end of the table
};

// False with the reason when the bytes are no PSF2 file with a well-formed Unicode table.
bool ParsePsf(const std::vector<uint8_t>& bytes, PsfFile& file, std::string& why);

// Ink pixels relative to the origin: x right of it, y rows above the baseline (0 is the row
// just above it).
using Ink = std::set<std::pair<int, int>>;

// Per code, the advance and ink of each encoded glyph of a BDF text.
struct BdfGlyph {
  int advance = 0;
  Ink ink;
};
std::map<uint32_t, BdfGlyph> ParseBdfInk(const std::string& text);

// The ink of PSF glyph i, with the baseline ascent rows below the top.
Ink PsfInk(const PsfFile& file, size_t i, int ascent);

// Reads a BDF file or text and writes it as PSF with the options into bytes.
struct PsfResult {
  StatusCode status = 0;
  std::string reason;
  std::vector<std::string> notes;
  std::vector<uint8_t> bytes;
};
PsfResult WritePsf(const Font& font, const PsfGlyphOptions& options = {});
bool ReadBdfText(const std::string& text, Font& font);

// Unifont's BDF text as the project's .hex reader and BDF writer make it; empty when unifont.hex is missing.
const std::string& UnifontBdf();

}  // namespace psffiles
