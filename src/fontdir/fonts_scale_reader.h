#pragma once
// Reading the fonts.scale of a font directory into its name table.
#include <cstddef>
#include <string>

#include "fontdir/font_name_table.h"

// Appends the records of the directory's fonts.scale, taken as they are written up to a NUL
// in a field. True also when there is no fonts.scale or it does not start with a count;
// false (with a line on the error stream when the file is malformed, a field empty up to a
// NUL included) otherwise.
bool ReadFontsScale(const std::string& directory, FontNameTable& table);

// The longest file name or font name an entry of fonts.scale may have.
constexpr size_t MaxFontsScaleField = 1023;
