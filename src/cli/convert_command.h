#pragma once
// The converter program: converts each FILE of its command line, several at once.

// The exit status: 0 when every FILE was converted, 1 when any failed, 2 on a usage error.
int RunConvertCommand(int argc, char** argv);
