#pragma once
// The font-wide part of a PCF file (properties, accelerator information, encoding
// rectangle) read without loading any glyph.
#include "font/font_model.h"
#include "platform/font_stream.h"

// Reads strictly forward from the start of the stream. 85 with info filled and its
// property arrays handed to the caller; 80 on every failure (not PCF, a missing,
// misplaced or damaged table, a value out of range for the file, input ended early,
// no memory), with info untouched.
StatusCode ReadPcfFontInformation(FontInfo& info, FontStream& stream);
