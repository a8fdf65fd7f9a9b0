#include "cli/fonttool_command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/batch_mode.h"
#include "cli/program_version.h"
#include "platform/text_stream.h"
#include "platform/visible_text.h"

namespace {

void PrintUsage(FILE* to) {
  std::fprintf(
      to,
      "Usage: %s [DIRECTORY]...\n"
      "Build the fonts.dir index of each DIRECTORY; without one, open the\n"
      "Norvane Font Tool dialog (it needs a display).\n"
      "\n"
      "The PCF, SNF and BDF fonts of a DIRECTORY (also compressed with compress\n"
      "or gzip: .pcf.Z, .pcf.gz, ...) are listed under their FONT names, one form\n"
      "of each font, followed by the entries of its fonts.scale. An unreadable font\n"
      "or two fonts of the same name leave the old fonts.dir as it was; standard\n"
      "error names the file and why.\n"
      "\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "\n"
      "Exit status is 0 when every DIRECTORY was built, 1 when any failed or was\n"
      "skipped, and 2 on a usage error.\n"
      "\n"
      "BDF fonts are converted to PCF by fonttool-convert; see 'fonttool-convert --help'.\n",
      FontToolProgramName);
}

int UsageError(const char* argument) {
  std::fprintf(stderr, "%s: unrecognized option '%s'\n", FontToolProgramName,
               VisibleText(argument).c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", FontToolProgramName);
  return 2;
}

}  // namespace

FontToolCommand ParseFontToolCommand(int argc, char** argv) {
  FontToolCommand command;
  std::vector<std::string>& directories = command.directories;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (optionsEnd || argument[0] != '-' || std::strcmp(argument, "-") == 0) {
      directories.emplace_back(argument);
    } else if (std::strcmp(argument, "--") == 0) {
      optionsEnd = true;
    } else if (std::strcmp(argument, "--help") == 0) {
      PrintUsage(stdout);
      command.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
      return command;
    } else if (std::strcmp(argument, "--version") == 0) {
      PrintVersion(FontToolProgramName);
      command.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
      return command;
    } else {
      command.exitStatus = UsageError(argument);
      return command;
    }
  }
  return command;
}

int RunFontToolBatch(const std::vector<std::string>& directories) {
  // The build's own lines (a duplicate font name, a malformed fonts.scale) are the details
  // behind the messages; on a console they belong on standard error too.
  SetDiagnosticSink(ForwardDiagnosticsToStandardError);
  return RunBatchMode(directories, FontToolProgramName) ? 0 : 1;
}
