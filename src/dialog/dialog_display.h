#pragma once
// Whether the dialog has a display to show on, asked before any of Qt is loaded.

// DISPLAY or WAYLAND_DISPLAY set, or a Qt platform chosen (offscreen, vnc, ... need none).
bool HaveDialogDisplay();

// Says on standard error, in one line, that the dialog has no display, with the
// batch-mode usage; program is argv[0] (its last component is shown).
void ReportNoDialogDisplay(const char* program);
