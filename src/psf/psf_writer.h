#pragma once
// Writes a font in memory as a PSF2 console font.
#include <string>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"
#include "psf/psf_glyph_choice.h"

// Writes the glyphs the options choose, each drawn into the cell at its offset from the
// origin (baseline FONT_DESCENT rows above the bottom), with the Unicode table. Ink outside
// the cell is clipped and counted in one warning. notes gets the warnings and notes of the
// choice and the drawing, whole lines without a line end.
// 85 when every byte was handed to the stream; 80 when the font cannot be a console font,
// memory ran out or a write failed (failure, when given, says why).
StatusCode WritePsfFont(const Font& font, FontStream& stream, const PsfGlyphOptions& options,
                        Failure* failure = nullptr, std::vector<std::string>* notes = nullptr);
