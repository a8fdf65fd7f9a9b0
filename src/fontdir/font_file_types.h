#pragma once
// Font files recognised by their name's suffix, each kind with the reader of its font
// information and a preference number: when one font lies in a directory in several
// forms, the form with the lowest number is the one read.
#include <cstdint>
#include <string_view>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// A reader that can say why it failed fills failure's reason (and line); others leave it.
using FontInformationReader = StatusCode (*)(FontInfo& info, FontStream& stream, Failure* failure);

struct FontFileType {
  const char* suffix;  // the name's ending, from its first '.'
  int32_t suffixLength;
  FontInformationReader readInformation;
  // What a failed read is called when neither the reader nor the data's end says more.
  const char* invalidText = "not a font of its kind";
  int32_t preference = -1;  // set by registration: the types registered before it
};

// A type whose suffix (in any case) is registered already is not added again (true, nothing
// changes).
// False when memory ran out; the type is then not recognised. The record must live as
// long as the program.
bool RegisterFontFileType(FontFileType& type);
// ".pcf", ".pcf.Z", ".snf", ".snf.Z", ".bdf", ".bdf.Z", ".pcf.gz", ".bdf.gz", in this
// order of preference. Registering them again changes nothing.
void RegisterBuiltinFontFileTypes();
// The first registered type whose suffix ends the name, compared without regard to ASCII
// case, or null.
const FontFileType* FindFontFileType(std::string_view fileName);

// 85 with info filled by the reader of the name's type; the reader's failure status; 83
// when no type matches the name or the file cannot be opened.
StatusCode ReadFontInformation(FontInfo& info, const char* fileName);
// As ReadFontInformation, with the type already known (the name's own case may differ
// from the suffix). Only a regular file is read: for a FIFO, a device or a socket the
// result is 83 and notRegular, when given, is set; a directory fails as any open does. On failure,
// failure (when given) says why: the system's reason for an open, "not a regular file", damaged
// compressed data, "unexpected end of file", the reader's own reason ("line 3: expected
// SIZE") or the type's invalidText. Only what the reader needs is read: data past the font
// information (a gzip trailer) is not looked at.
StatusCode ReadFontInformationOfType(FontInfo& info, const char* fileName, const FontFileType& type,
                                     Failure* failure = nullptr, bool* notRegular = nullptr);
