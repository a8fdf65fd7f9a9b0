#pragma once
// Font files of formats the programs do not read (TrueType, WOFF, Type 1, FON),
// recognised by their first bytes so that a refusal can say what the file is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/font_stream.h"

// What the first bytes of a file's (decoded) content show, as in "a TrueType font"; none
// when they are not of a font format known to be unread.
const char* RecogniseForeignFont(const uint8_t* head, size_t n);
// The same for the stream's first bytes, which stay in the stream.
const char* RecogniseForeignFont(FontStream& stream);

// Why such a file is refused: "a TrueType font; only BDF, HEX, OTB, PCF and PSF are read".
std::string ForeignFontReason(const char* what);
