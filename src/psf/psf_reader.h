#pragma once
// Reading PSF1 and PSF2 console fonts into the font model.
#include <cstddef>
#include <cstdint>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// Whether the first bytes of a file's (decoded) content begin a PSF1 or PSF2 font.
bool IsPsfContent(const uint8_t* head, size_t n);

// Every glyph in the file's order, each a full cell. With a Unicode table the codes are its
// code points (ISO10646-1; a glyph keeps every code point it lists, and the lists stay with
// the font as the file gave them); without one glyph i has code i and the charset is
// psf-glyphindex. The file holds no baseline: it lies under the ink of most capital
// letters A-Z (glyphs 65-90 without a table), else a quarter of the cell up.
// 85, or 80 with failure filled and nothing left in the font.
StatusCode ReadPsfFont(Font& font, FontStream& stream, const GlyphFormat& layout,
                       Failure* failure);

// What --info tells of a console font beyond the model: its header.
struct PsfHeaderFacts {
  int version = 0;  // 1 or 2
  uint32_t glyphs = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool unicodeTable = false;
  bool sequences = false;  // PSF1: the mode says so
};

// The header of a console font's first bytes; false when they are not one.
bool ReadPsfHeaderFacts(const uint8_t* data, size_t n, PsfHeaderFacts& facts);
