#pragma once
// Writes a font in memory as a complete PCF file.
#include <string>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// 85 when the whole file was handed to the stream and every write succeeded; 80 when
// memory ran out, a write failed or the font has more than 65535 glyphs; 83 when a
// table would start before the current position. reason, when given, says why it failed.
StatusCode WritePcfFont(const Font& font, FontStream& stream, Failure* failure = nullptr);
