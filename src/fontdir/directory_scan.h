#pragma once
// The first step of a directory build: every font file of the directory, one form per
// font, read for its FONT name and added to the table.
#include <string>
#include <string_view>

#include "fontdir/directory_build_notes.h"
#include "fontdir/font_file_types.h"
#include "fontdir/font_name_table.h"

constexpr int BaseNameBucketCount = 1024;
// The longest font name taken from a font file.
constexpr size_t MaxFontNameLength = 1023;

// The bucket (0 to 1023) of a lower-cased base name. The files are processed bucket by
// bucket, which is the order of their lines in fonts.dir.
int HashBaseName(std::string_view baseName);

// Lists the directory, keeps per base name (lower-cased, without its suffix) the file of
// the most preferred type, then adds the font of each kept file to the table. False when
// the directory cannot be listed, a font cannot be read or has no FONT name, two fonts
// share a name (reported on the error stream), or memory ran out; no file is read after
// the first failure. notes, when given, gets the failed file with its reason, and every
// font file left out because its name holds white space (a fonts.dir line could not hold
// it), in the listing's order.
bool ScanFontDirectory(const std::string& directory, FontNameTable& table,
                       DirectoryBuildNotes* notes = nullptr);

// Reads one file (named as it is in the directory) and adds its font, unless the table
// holds its lower-cased name already. On failure note (when given) says why. A FIFO, device
// or socket under a font's name is left out: true, with a FileSkipped note.
bool ProcessFontFile(const std::string& directory, const std::string& fileName,
                     const FontFileType& type, FontNameTable& table,
                     DirectoryBuildNote* note = nullptr);

// The value of the font's first FONT property that is a string; false when the file cannot
// be read, has none, or its value is empty, longer than MaxFontNameLength or holds a line
// feed (it could not stand on a line of fonts.dir). failure, when given, then says which. A
// file that is no regular file is not read: false with notRegular set, when given.
bool GetFontName(const std::string& path, const FontFileType& type, std::string& fontName,
                 Failure* failure = nullptr, bool* notRegular = nullptr);
