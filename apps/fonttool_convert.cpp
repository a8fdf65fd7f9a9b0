// fonttool-convert: the command-line form of the dialog's Convert button.
#include "cli/convert_command.h"
#include "platform/process_start.h"

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  IgnoreFileSizeLimitSignal();
  return RunConvertCommand(argc, argv);
}
