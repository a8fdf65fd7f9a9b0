#pragma once
// What --info says of a font file: one "key: value" line each, for people and scripts.
#include <string>

#include "actions/font_formats.h"
#include "font/font_model.h"
#include "pcf/pcf_file_layout.h"
#include "platform/font_file_open.h"
#include "otb/otb_reader.h"
#include "psf/psf_reader.h"

struct FontFileFacts {
  std::string file;  // as given
  const FontFormat* format = nullptr;
  FontFileCompression compression = FontFileCompression::None;
  const PcfFileLayout* pcf = nullptr;  // for a PCF file
  const PsfHeaderFacts* psf = nullptr;  // for a console font
  const OtbFileFacts* otb = nullptr;    // for an sfnt with strikes (its first strike is the font)
};

// The lines for a font read from a file: format, compression, a PCF file's layout and
// tables, a console font's version, cell and Unicode table, an sfnt's strikes, style, units
// per em, glyph and code counts and whether it has outlines, the FONT name, family, weight,
// slant and spacing, glyph and code counts, the code range (and, for Unicode codes, the
// ranges as U+XXXX), pixel size, resolution, charset, font bounding box and, for a cell
// font, the cell size.
std::string FontInfoReport(const FontFileFacts& facts, const Font& font);
