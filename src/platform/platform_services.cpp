#include "platform/platform_services.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

ConsolePlatformServices consoleServices;
PlatformServices* installed = &consoleServices;

void WriteToStandardError(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(2, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

int ConsolePlatformServices::ShowMessageBox(const char* text, const char* caption, unsigned) {
  std::string line;
  if (caption != nullptr && *caption != '\0') {
    line += caption;
    line += ": ";
  }
  if (text != nullptr) line += text;
  line += '\n';
  WriteToStandardError(line);
  return MessageButtonOk;
}

void ConsolePlatformServices::SetWaitCursor(bool) {}

void ConsolePlatformServices::Yield() {}

PlatformServices& GetPlatformServices() { return *installed; }

PlatformServices* SetPlatformServices(PlatformServices* services) {
  PlatformServices* previous = installed;
  installed = services != nullptr ? services : &consoleServices;
  return previous;
}
