#pragma once
// Reading of BDF 2.1 fonts into the font model.
#include <cstdint>
#include <string>

#include "font/font_model.h"
#include "platform/font_stream.h"

// Why a read failed, kept beside the status for callers that show it.
struct BdfReadError {
  int64_t line = 0;    // physical line (1-based) where the fault was found; 0 when unknown
  std::string reason;  // for example "expected ENCODING"
};

// Reads a whole font with its images laid out in the given format. 85 on success;
// 80 on any failure, with nothing left allocated in the font and error filled when given.
StatusCode ReadBdfFont(Font& font, FontStream& stream, uint8_t bitOrder, uint8_t byteOrder,
                       uint8_t glyphPad, uint8_t scanUnit, BdfReadError* error = nullptr);

// Reads the font and hands back its FontInfo (with its property arrays). info is
// untouched on failure.
StatusCode ReadBdfFontInfo(FontInfo& info, FontStream& stream, BdfReadError* error = nullptr);

// Frees everything the font owns (the record itself stays).
void ReleaseBdfFontData(Font& font);
