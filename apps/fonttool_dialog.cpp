// fonttool-dialog.so: the dialog of fonttool, which loads it only when the dialog is wanted.
#include <cstdio>
#include <exception>
#include <type_traits>

#include "dialog/dialog_module.h"
#include "dialog/qt/main_dialog.h"

extern "C" __attribute__((visibility("default"))) int norvane_run_main_dialog(int argc,
                                                                              char** argv) {
  static_assert(std::is_same_v<decltype(&norvane_run_main_dialog), DialogModuleEntry>);
  // Nothing is thrown across into the program that loaded the module.
  try {
    return RunMainDialog(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "fonttool: the dialog failed: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "fonttool: the dialog failed\n");
  }
  return 1;
}
