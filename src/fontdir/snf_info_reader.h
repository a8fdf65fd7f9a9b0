#pragma once
// The font-wide part and property list of a version 4 SNF file; glyphs are skipped.
#include "font/font_model.h"
#include "platform/font_stream.h"

// 85 with info filled and its property arrays handed to the caller; 80 when memory ran
// out; 83 for every other failure (not version 4 SNF, data shorter than announced, a
// string offset outside the property string area), with info untouched.
StatusCode ReadSnfFontInformation(FontInfo& info, FontStream& stream);
