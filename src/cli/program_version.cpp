/*
 * Prints one line through stdio, showing the program name exactly as passed.
 */
#include "cli/program_version.h"

#include <cstdio>

void PrintVersion(const char* program) {
  std::printf("%s (Norvane Font Tool) %s\n", program, NORVANE_VERSION);
}
