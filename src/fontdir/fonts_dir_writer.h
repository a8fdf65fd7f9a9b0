#pragma once
// Writing the fonts.dir of a font directory: a count line and one "file font" line per
// entry, each ending in CR LF.
#include <string>

#include "fontdir/font_name_table.h"
#include "platform/failure.h"

// Writes fonts.dir from the table through a temporary file renamed into place; false when
// that failed, with the system's reason in failure when given ("Permission denied").
bool WriteFontsDir(const std::string& directory, const FontNameTable& table,
                   Failure* failure = nullptr);
