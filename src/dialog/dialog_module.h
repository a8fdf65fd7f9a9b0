#pragma once
// The dialog lives in a module of its own, loaded only when it is wanted, so that the
// command-line runs start without Qt.

// The entry the module exports, with C linkage: runs the dialog as RunMainDialog does.
constexpr const char* DialogModuleEntryName = "norvane_run_main_dialog";
using DialogModuleEntry = int (*)(int argc, char** argv);

// Where the module of the running program is: in installedDir (relative to the directory
// of the program's real file: a symbolic link to it does not count, nor the working
// directory) when it is there, else beside the program, as in the build tree.
struct DialogModulePlace {
  const char* fileName;
  const char* installedDir;
};

// Loads the module and runs its entry. A module that is missing or does not load is
// reported on standard error in one line, "program: ...", and the result is 1.
int RunDialogModule(const DialogModulePlace& place, int argc, char** argv, const char* program);
