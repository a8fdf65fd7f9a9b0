#pragma once
// Building the fonts.dir index of one directory: the fonts found in it, then the entries
// of its fonts.scale, written as a count line and one "file font" line per entry.
#include <string>

#include "fontdir/font_name_table.h"

enum DirectoryBuildResult : int {
  DirBuildOk = 0,            // written, or nothing to write (an old fonts.dir stays)
  DirBuildNoTable = 1,       // no memory for the name table
  DirBuildScanFailed = 2,    // a font could not be read, or two fonts share a name
  DirBuildScaleFailed = 3,   // fonts.scale could not be read
  DirBuildWriteFailed = 4,   // fonts.dir could not be written; an old one stays as it was
};

// The font file types must be registered (RegisterBuiltinFontFileTypes). An existing
// fonts.dir is replaced only by a complete new one.
DirectoryBuildResult BuildFontDirectory(const std::string& directory);

// directory and name with one '/' between them, none added when directory already ends
// in '/' or '\'.
std::string JoinDirectoryPath(const std::string& directory, const std::string& name);

// Appends the records of the directory's fonts.scale, taken as they are written. True
// also when there is no fonts.scale or it does not start with a count; false (with a line
// on the error stream when the file is malformed) otherwise.
bool ReadFontsScale(const std::string& directory, FontNameTable& table);
// Writes fonts.dir from the table through a temporary file renamed into place; false,
// with a line on the error stream, when that failed.
bool WriteFontsDir(const std::string& directory, const FontNameTable& table);

// The longest file name or font name an entry of fonts.scale may have.
constexpr size_t MaxFontsScaleField = 1023;
