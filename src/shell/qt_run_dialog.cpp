#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "shell/main_dialog.h"
#include "shell/qt_platform_services.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt aborts when it finds no display; a chosen platform (offscreen, vnc, ...) needs none.
bool HaveDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

}  // namespace

int RunMainDialog(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "fonttool";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  if (!HaveDisplay()) {
    std::fprintf(stderr,
                 "%s: no display for the dialog (DISPLAY and WAYLAND_DISPLAY are not set); "
                 "to build fonts.dir without it: %s DIRECTORY...\n",
                 program, program);
    return 1;
  }
  // A program that already has its application (a test) keeps it.
  std::optional<QApplication> application;
  if (QCoreApplication::instance() == nullptr) application.emplace(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Norvane Font Tool"));
  QtPlatformServices services;
  ScopedPlatformServices installed(services);
  MainDialog dialog;
  dialog.exec();
  return 0;
}
