#pragma once
// Whether the dialog has a display to show on, asked before any of Qt is loaded.
#include <string>

// DISPLAY or WAYLAND_DISPLAY set, or a Qt platform chosen (offscreen, vnc, ... need none).
bool HaveDialogDisplay();

// Says on standard error, in one line, that the dialog has no display, with the
// batch-mode usage; program is argv[0] (its last component is shown).
void ReportNoDialogDisplay(const char* program);

// The display the dialog's platform would open: QT_QPA_PLATFORM's choice, else DISPLAY,
// else WAYLAND_DISPLAY; empty when none is named.
std::string NamedDialogDisplay();

// Says on standard error, in one line, that the display named is set but cannot be
// opened, with the batch-mode usage; program is argv[0].
void ReportUnreachableDialogDisplay(const char* program);

// Says on standard error, in one line, that the program was built without the dialog
// (Qt was absent), with the batch-mode usage; program is argv[0].
void ReportNoDialogBuilt(const char* program);
