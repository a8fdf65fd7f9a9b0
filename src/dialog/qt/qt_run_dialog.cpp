/*
 * Runs the main dialog from start to finish: checks for a display, makes sure there is an
 * application, installs the Qt services and blocks until the dialog closes.
 */
#include <QApplication>
#include <optional>

#include "dialog/dialog_display.h"
#include "dialog/qt/main_dialog.h"
#include "dialog/qt/qt_application_start.h"
#include "dialog/qt/qt_platform_services.h"

int RunMainDialog(int argc, char** argv) {
  if (!HaveDialogDisplay()) {
    ReportNoDialogDisplay(argc > 0 ? argv[0] : nullptr);
    return 1;
  }
  // A program that already has its application (a test) keeps it.
  std::optional<QApplication> application;
  if (QCoreApplication::instance() == nullptr) StartDialogApplication(application, argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Norvane Font Tool"));
  // Locals go in reverse order, so the dialog is destroyed while the services are still installed.
  QtPlatformServices services;
  ScopedPlatformServices installed(services);
  MainDialog dialog;
  dialog.exec();
  return 0;
}
