#include "dialog/dialog_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

struct ModuleCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int Fail(const char* program, const char* what) {
  std::fprintf(stderr, "%s: cannot load the dialog: %s\n", program, what);
  return 1;
}

}  // namespace

int RunDialogModule(const DialogModulePlace& place, int argc, char** argv, const char* program) {
  // The module is found from the program's own file only: a path the user controls
  // (the working directory, the environment) must not choose what code runs.
  std::unique_ptr<char, FreeDeleter> self(::realpath("/proc/self/exe", nullptr));
  if (!self) {
    const std::string what = std::string("/proc/self/exe: ") + std::strerror(errno);
    return Fail(program, what.c_str());
  }
  const std::filesystem::path dir = std::filesystem::path(self.get()).parent_path();
  std::string path = (dir / place.installedDir / place.fileName).lexically_normal().string();
  if (!IsRegularFile(path)) {
    const std::string beside = (dir / place.fileName).string();
    // With neither there, the error names the installed place.
    if (IsRegularFile(beside)) path = beside;
  }
  // The Qt libraries under the module are not made to be unloaded: they stay to the end.
  std::unique_ptr<void, ModuleCloser> module(
      ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!module) return Fail(program, dlerror());
  void* entry = ::dlsym(module.get(), DialogModuleEntryName);
  if (entry == nullptr) return Fail(program, dlerror());
  return reinterpret_cast<DialogModuleEntry>(entry)(argc, argv);
}
