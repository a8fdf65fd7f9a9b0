#pragma once
// What a directory build has to tell beyond its result: the files it failed on and why,
// the font files it left out, the form listed of a font there in several, the fonts.dir
// it could not create.
#include <string>
#include <vector>

enum class DirectoryNoteKind {
  FileFailed,          // the font file could not be read, or holds no usable FONT name
  DuplicateFont,       // the font file holds a name an earlier file holds
  FileSkipped,         // a font file left out of fonts.dir; the build goes on
  DirectoryUnlisted,   // the directory could not be listed
  FontsDirNotCreated,  // fonts.dir could not be written
  FormListed,          // the font is there in several forms: file is listed, reason the others
};

struct DirectoryBuildNote {
  DirectoryNoteKind kind = DirectoryNoteKind::FileFailed;
  std::string file;    // relative to the directory; empty for the directory itself
  std::string reason;  // "unexpected end of file", "Permission denied", ...
};

using DirectoryBuildNotes = std::vector<DirectoryBuildNote>;

// The reason a file whose name holds white space is left out.
inline constexpr const char* WhiteSpaceNameReason =
    "a fonts.dir line cannot hold white space in a file name";
