#pragma once
// Building the fonts.dir index of one directory: the fonts found in it, then the entries
// of its fonts.scale, written as a count line and one "file font" line per entry.
#include <cstdint>
#include <string>

#include "fontdir/directory_build_notes.h"

enum DirectoryBuildResult : int {
  DirBuildOk = 0,           // written, or nothing to write (an old fonts.dir stays)
  DirBuildNoTable = 1,      // no memory for the name table
  DirBuildScanFailed = 2,   // a font could not be read, or two fonts share a name; every
                            // font is still read, so that notes name each such file
  DirBuildScaleFailed = 3,  // fonts.scale could not be read
  DirBuildWriteFailed = 4,  // fonts.dir could not be written; an old one stays as it was
};

// The font file types must be registered (RegisterBuiltinFontFileTypes). An existing
// fonts.dir is replaced only by a complete new one; with no entries it becomes the index
// of none ("0" CR LF), so that it lists no font that is gone, while a directory without
// one gets none. notes, when given, gets what the build has to tell (each failed file with
// its reason, the files left out, why fonts.dir could not be written); written, when
// given, the number of entries fonts.dir was written with, or -1 when none was written.
DirectoryBuildResult BuildFontDirectory(const std::string& directory,
                                        DirectoryBuildNotes* notes = nullptr,
                                        int64_t* written = nullptr);
