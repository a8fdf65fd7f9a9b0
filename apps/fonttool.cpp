// fonttool: the Norvane Font Tool. With directories named, it builds the fonts.dir index
// of each in turn (batch mode); without any it opens the dialog, from a module of its own
// (fonttool-dialog.so) so that batch runs start without loading Qt. A build made without
// Qt has batch mode alone.
#include "cli/fonttool_command.h"
#include "dialog/dialog_display.h"
#include "dialog/dialog_module.h"
#include "platform/process_start.h"

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  IgnoreFileSizeLimitSignal();
  const FontToolCommand command = ParseFontToolCommand(argc, argv);
  if (command.exitStatus >= 0) return command.exitStatus;
  if (!command.directories.empty()) return RunFontToolBatch(command.directories, command.verbose);
#ifdef NORVANE_NO_DIALOG
  ReportNoDialogBuilt(argv[0]);
  return 1;
#else
  if (!HaveDialogDisplay()) {
    ReportNoDialogDisplay(argv[0]);
    return 1;
  }
  return RunDialogModule({NORVANE_DIALOG_MODULE, NORVANE_DIALOG_MODULE_DIR}, argc, argv,
                         FontToolProgramName);
#endif
}
