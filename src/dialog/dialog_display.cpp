/*
 * Works out from environment variables alone whether a dialog has a display and which one, without
 * trying to open it. The two report functions shorten the program name, then write their message
 * to standard error.
 */
#include "dialog/dialog_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A variable that is set but empty counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// "/usr/bin/tool" gives "tool"; a null pointer gives the fallback name, so the result is never
// null.
const char* ProgramName(const char* program) {
  if (program == nullptr) program = "fonttool";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  return program;
}

// An unset variable gives "" because a std::string must not be built from a null pointer.
const char* Value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// Qt aborts when it finds no display, so this is asked first.
bool HaveDialogDisplay() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

std::string NamedDialogDisplay() {
  const std::string platform = Value("QT_QPA_PLATFORM");
  // "wayland", "wayland-egl", "xcb:..." name their display in the environment.
  if (platform.rfind("wayland", 0) == 0)
    return IsSet("WAYLAND_DISPLAY") ? Value("WAYLAND_DISPLAY") : "wayland-0";
  // Another platform, such as "offscreen", stands for itself. An xcb platform or none at all goes
  // on to DISPLAY.
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return platform;
  if (IsSet("DISPLAY")) return Value("DISPLAY");
  return Value("WAYLAND_DISPLAY");
}

void ReportUnreachableDialogDisplay(const char* program) {
  program = ProgramName(program);
  const std::string display = NamedDialogDisplay();
  std::fprintf(stderr,
               "%s: cannot open the display '%s'; to build fonts.dir without it: %s DIRECTORY...\n",
               program, display.c_str(), program);
}

void ReportNoDialogDisplay(const char* program) {
  program = ProgramName(program);
  std::fprintf(stderr,
               "%s: no display for the dialog (DISPLAY and WAYLAND_DISPLAY are not set); "
               "to build fonts.dir without it: %s DIRECTORY...\n",
               program, program);
}
