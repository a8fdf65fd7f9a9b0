#pragma once
// The user action that builds fonts.dir in the working directory.
#include <cstdint>
#include <string>

#include "fontdir/directory_build.h"

// The caption of the box that says the build went well.
constexpr const char* DirectoryCompleteCaption = "Font Directory";

// The fixed text for a build result; null for a value that is not a result.
const char* DirectoryBuildMessage(DirectoryBuildResult result);

struct DirectoryActionOutcome {
  DirectoryBuildResult result = DirBuildOk;
  DirectoryBuildNotes notes;
  std::string directory = ".";  // the path built: the working directory
  int64_t written = -1;         // the entries fonts.dir was written with; -1: not written
};

// What a verbose run says of a build that went well: "fonts.dir written with 12 fonts".
std::string DirectoryWrittenText(const DirectoryActionOutcome& outcome);

// Builds fonts.dir for the working directory under the wait cursor and shows nothing.
DirectoryActionOutcome BuildWorkingDirectoryFonts();

// A note as a line, with the directory as the user knows it: "fonts/bad.pcf: unexpected
// end of file", "fonts/my font.pcf: skipped: ...", "cannot create fonts/fonts.dir:
// Permission denied", "cannot list fonts: Permission denied".
std::string DirectoryNoteText(const DirectoryBuildNote& note, const std::string& directory);

// Whether batch mode shows the note: a duplicate font name is told on the error stream by
// the build itself.
bool ShownInBatchMode(const DirectoryBuildNote& note);

// The box for the outcome: the result's fixed text, then a line per note below it.
std::string DirectoryOutcomeText(const DirectoryActionOutcome& outcome);

// Builds fonts.dir for the working directory and shows the result's message box, the
// notes below its text (none for success in batch mode, where each note is a box of its
// own before the result's). Returns the result, so that batch mode can set its exit status.
DirectoryBuildResult MakeFontDirectoryAction(bool batch);
