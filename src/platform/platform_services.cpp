#include "platform/platform_services.h"

#include <string>

#include "platform/file_handle.h"
#include "platform/visible_text.h"

namespace {

ConsolePlatformServices consoleServices;
PlatformServices* installed = &consoleServices;

}  // namespace

int ConsolePlatformServices::ShowMessageBox(const char* text, const char* caption, unsigned) {
  std::string line;
  if (caption != nullptr && *caption != '\0') {
    line += VisibleText(caption);
    line += ": ";
  }
  // Messages name files and fonts, whose names may hold terminal escapes.
  if (text != nullptr) line += VisibleText(text);
  line += '\n';
  WriteFileHandle(2, line.data(), static_cast<unsigned>(line.size()));
  return MessageButtonOk;
}

void ConsolePlatformServices::SetWaitCursor(bool) {}

void ConsolePlatformServices::Yield() {}

PlatformServices& GetPlatformServices() { return *installed; }

PlatformServices* SetPlatformServices(PlatformServices* services) {
  PlatformServices* previous = installed;
  // Null falls back to the console form, so installed is never null and GetPlatformServices can
  // dereference it unchecked.
  installed = services != nullptr ? services : &consoleServices;
  return previous;
}
