#pragma once
// Starting the Qt application of the dialog. Qt aborts the process when its platform
// cannot open the display (a DISPLAY naming no server, as after ssh with a stale one);
// here that ends in one line and exit status 1 instead.
#include <QApplication>
#include <optional>

// Constructs the application in place. When the platform cannot be started, says on
// standard error that the display cannot be opened, with the batch-mode usage, and ends
// the process with status 1: no abort, no core file. Qt's own messages of a start that
// succeeds are passed on once it has. argc must outlive the application.
void StartDialogApplication(std::optional<QApplication>& application, int& argc, char** argv);
