// fonttool: the Norvane Font Tool. With directories named, it builds the fonts.dir index
// of each in turn (batch mode); without any it opens the dialog, from a module of its own
// (fonttool-dialog.so) so that batch runs start without loading Qt.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process_start.h"
#include "platform/text_stream.h"
#include "shell/dialog_display.h"
#include "shell/dialog_module.h"
#include "shell/directory_action.h"

namespace {

constexpr const char* ProgramName = "fonttool";
constexpr const char* ProgramVersion = "0.1.0";

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "Usage: %s [DIRECTORY]...\n"
               "Build the fonts.dir index of each DIRECTORY; without one, open the\n"
               "Norvane Font Tool dialog (it needs a display).\n"
               "\n"
               "The PCF, SNF and BDF fonts of a DIRECTORY (also compressed with compress\n"
               "or gzip: .pcf.Z, .pcf.gz, ...) are listed under their FONT names, one form\n"
               "of each font, followed by the entries of its fonts.scale. An unreadable font\n"
               "or two fonts of the same name leave the old fonts.dir as it was.\n"
               "\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n"
               "\n"
               "Exit status is 0 when every DIRECTORY was built, 1 when any failed or was\n"
               "skipped, and 2 on a usage error.\n"
               "\n"
               "BDF fonts are converted to PCF by fonttool-convert; see 'fonttool-convert --help'.\n",
               ProgramName);
}

int UsageError(const char* argument) {
  std::fprintf(stderr, "%s: unrecognized option '%s'\n", ProgramName, argument);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", ProgramName);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  IgnoreFileSizeLimitSignal();
  std::vector<std::string> directories;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (optionsEnd || argument[0] != '-' || std::strcmp(argument, "-") == 0) {
      directories.emplace_back(argument);
    } else if (std::strcmp(argument, "--") == 0) {
      optionsEnd = true;
    } else if (std::strcmp(argument, "--help") == 0) {
      PrintUsage(stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (std::strcmp(argument, "--version") == 0) {
      std::printf("%s (Norvane Font Tool) %s\n", ProgramName, ProgramVersion);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else {
      return UsageError(argument);
    }
  }
  if (directories.empty()) {
    if (!HaveDialogDisplay()) {
      ReportNoDialogDisplay(argv[0]);
      return 1;
    }
    return RunDialogModule({NORVANE_DIALOG_MODULE, NORVANE_DIALOG_MODULE_DIR}, argc, argv, ProgramName);
  }
  // The build's own lines (a duplicate font name, a malformed fonts.scale) are the details
  // behind the messages; on a console they belong on standard error too.
  SetDiagnosticSink(ForwardDiagnosticsToStandardError);
  return RunBatchMode(directories, ProgramName) ? 0 : 1;
}
