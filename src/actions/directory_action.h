#pragma once
// The user action that builds fonts.dir in the working directory, and batch mode, which
// runs it in each directory named on the command line.
#include <string>
#include <vector>

#include "fontdir/directory_build.h"

// The caption of the box that says the build went well.
constexpr const char* DirectoryCompleteCaption = "Font Directory";

// The fixed text for a build result; null for a value that is not a result.
const char* DirectoryBuildMessage(DirectoryBuildResult result);

// Builds fonts.dir for the working directory and shows the result's message box (none
// for success in batch mode). Returns the result, so that batch mode can set its exit
// status.
DirectoryBuildResult MakeFontDirectoryAction(bool batch);

// Builds fonts.dir in each directory in turn, relative names taken from the working
// directory at the start, which is current again afterwards. A name that is not a
// directory or cannot be entered is reported and skipped. Every message box text is
// preceded by "program: directory: ". True when every directory was built.
bool RunBatchMode(const std::vector<std::string>& directories, const std::string& program);
