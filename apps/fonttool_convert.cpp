// fonttool-convert: the command-line form of the dialog's Convert button.
#include "cli/convert_command.h"

int main(int argc, char** argv) { return RunConvertCommand(argc, argv); }
