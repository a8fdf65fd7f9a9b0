#include "dialog/dialog_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Qt aborts when it finds no display, so this is asked first.
bool HaveDialogDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

void ReportNoDialogDisplay(const char* program) {
  if (program == nullptr) program = "fonttool";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  std::fprintf(stderr,
               "%s: no display for the dialog (DISPLAY and WAYLAND_DISPLAY are not set); "
               "to build fonts.dir without it: %s DIRECTORY...\n",
               program, program);
}
