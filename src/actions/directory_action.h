#pragma once
// The user action that builds fonts.dir in the working directory.
#include "fontdir/directory_build.h"

// The caption of the box that says the build went well.
constexpr const char* DirectoryCompleteCaption = "Font Directory";

// The fixed text for a build result; null for a value that is not a result.
const char* DirectoryBuildMessage(DirectoryBuildResult result);

// Builds fonts.dir for the working directory and shows the result's message box (none
// for success in batch mode). Returns the result, so that batch mode can set its exit
// status.
DirectoryBuildResult MakeFontDirectoryAction(bool batch);
