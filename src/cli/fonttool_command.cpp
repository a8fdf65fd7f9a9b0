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
  std::fprintf(to,
               "Usage: %s [-v] [DIRECTORY]...\n"
               "Build the fonts.dir index of each DIRECTORY, for an X server's font path;\n"
               "without one, open the Norvane Font Tool dialog (it needs a display).\n"
               "\n"
               "The PCF, SNF and BDF fonts of a DIRECTORY (also compressed with compress\n"
               "or gzip: .pcf.Z, .pcf.gz, ...) are listed under their FONT names, one form\n"
               "of each font, followed by the entries of its fonts.scale. An unreadable font\n"
               "or two fonts of the same name leave the old fonts.dir as it was; standard\n"
               "error names every such file and why.\n"
               "\n"
               "  -v, --verbose  say how many fonts each fonts.dir lists\n"
               "  -h, --help     display this help and exit\n"
               "      --version  output version information and exit\n"
               "\n"
               "Examples:\n"
               "  %s ~/fonts/misc   index ~/fonts/misc (then 'xset fp rehash')\n"
               "  %s                open the dialog\n"
               "\n"
               "Exit status is 0 when every DIRECTORY was built, 1 when any failed or was\n"
               "skipped, and 2 on a usage error.\n"
               "\n"
               "Fonts are converted (to PCF, BDF, PSF or OTB) by fonttool-convert; see\n"
               "'fonttool-convert --help'. The manual page, 'man fonttool', has the whole\n"
               "reference.\n",
               FontToolProgramName, FontToolProgramName, FontToolProgramName);
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", FontToolProgramName, VisibleText(message).c_str());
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
    } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      PrintUsage(stdout);
      command.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
      return command;
    } else if (std::strcmp(argument, "-v") == 0 || std::strcmp(argument, "--verbose") == 0) {
      command.verbose = true;
    } else if (std::strcmp(argument, "--version") == 0) {
      PrintVersion(FontToolProgramName);
      command.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
      return command;
    } else {
      command.exitStatus = UsageError("unrecognized option '" + std::string(argument) + "'");
      return command;
    }
  }
  // The dialog says what it built in its own box.
  if (command.verbose && directories.empty())
    command.exitStatus = UsageError("-v does nothing without a DIRECTORY to build");
  return command;
}

int RunFontToolBatch(const std::vector<std::string>& directories, bool verbose) {
  // The build's own lines (a duplicate font name, a malformed fonts.scale) are the details
  // behind the messages; on a console they belong on standard error too.
  SetDiagnosticSink(ForwardDiagnosticsToStandardError);
  return RunBatchMode(directories, FontToolProgramName, verbose) ? 0 : 1;
}
