#pragma once
// The fonttool program's command line: the directories to build, or none for the dialog.
#include <string>
#include <vector>

constexpr const char* FontToolProgramName = "fonttool";

struct FontToolCommand {
  std::vector<std::string> directories;
  bool verbose = false;  // -v: say how many fonts each fonts.dir lists
  // Not negative: exit with this status now (--help, --version, a usage error).
  int exitStatus = -1;
};

FontToolCommand ParseFontToolCommand(int argc, char** argv);

// Builds the fonts.dir of each directory in turn (batch mode): the exit status.
int RunFontToolBatch(const std::vector<std::string>& directories, bool verbose = false);
