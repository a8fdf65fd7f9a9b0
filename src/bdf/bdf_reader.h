#pragma once
// Reading of BDF 2.1 fonts into the font model.
#include <cstddef>
#include <cstdint>
#include <string>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// Whether the first bytes of a file's (decoded) content begin a BDF font.
bool IsBdfContent(const uint8_t* head, size_t n);

// Reads a whole font with its images laid out in the given format. 85 on success;
// 80 on any failure, with nothing left allocated in the font and failure, when given, filled:
// the status, the reason (for example "expected ENCODING") and the line.
StatusCode ReadBdfFont(Font& font, FontStream& stream, uint8_t bitOrder, uint8_t byteOrder,
                       uint8_t glyphPad, uint8_t scanUnit, Failure* failure = nullptr);

// Reads the font and hands back its FontInfo (with its property arrays). info is
// untouched on failure.
StatusCode ReadBdfFontInfo(FontInfo& info, FontStream& stream, Failure* failure = nullptr);
