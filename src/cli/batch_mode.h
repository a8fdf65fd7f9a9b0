#pragma once
// Batch mode: the fonts.dir build of each directory named on the command line.
#include <string>
#include <vector>

// Builds fonts.dir in each directory in turn, relative names taken from the working
// directory at the start, which is current again afterwards. A name that is not a
// directory or cannot be entered is reported and skipped. Every message box text is
// preceded by "program: directory: ". Verbose, each directory built says how many fonts
// its fonts.dir lists. True when every directory was built.
bool RunBatchMode(const std::vector<std::string>& directories, const std::string& program,
                  bool verbose = false);
