#include "cli/batch_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/directory.h"
#include "platform/platform_services.h"
#include "actions/directory_action.h"

namespace {

// Passes every message box on with the program and the directory in front, so that a
// console line says which directory it is about.
class NamingServices : public PlatformServices {
 public:
  explicit NamingServices(PlatformServices& inner) : inner_(inner) {}
  void Name(const std::string& prefix) { prefix_ = prefix; }
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override {
    const std::string named = prefix_ + (text != nullptr ? text : "");
    return inner_.ShowMessageBox(named.c_str(), caption, style);
  }
  void SetWaitCursor(bool on) override { inner_.SetWaitCursor(on); }
  void Yield() override { inner_.Yield(); }

 private:
  PlatformServices& inner_;
  std::string prefix_;
};

// The starting directory, held open so that the way back works whatever its path; by
// its path when it cannot be opened (a directory that may be entered but not read).
class SavedDirectory {
 public:
  SavedDirectory() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 && GetWorkingDirectory(path_, sizeof path_) == nullptr) path_[0] = '\0';
  }
  ~SavedDirectory() {
    if (fd_ >= 0) ::close(fd_);
  }
  SavedDirectory(const SavedDirectory&) = delete;
  SavedDirectory& operator=(const SavedDirectory&) = delete;
  bool Saved() const { return fd_ >= 0 || path_[0] != '\0'; }
  bool Restore() const { return fd_ >= 0 ? ::fchdir(fd_) == 0 : ChangeDirectory(path_) == 0; }

 private:
  int fd_;
  char path_[PATH_MAX] = "";
};

void Report(const std::string& text) {
  ShowPlatformMessage(text.c_str(), nullptr, MessageStyleExclamation);
}

// Enters the directory; false with the reason when it is none (chdir says ENOTDIR then)
// or cannot be entered.
bool Enter(const std::string& directory, std::string& reason) {
  if (::chdir(directory.c_str()) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

// Builds the working directory, entered by the name the user gave: what the build has to
// tell comes first, one line each under that name, then the result's line when it failed.
bool BuildNamedDirectory(NamingServices& naming, const std::string& program,
                         const std::string& directory, bool verbose) {
  const DirectoryActionOutcome outcome = BuildWorkingDirectoryFonts();
  naming.Name(program + ": ");
  for (const DirectoryBuildNote& note : outcome.notes) {
    if (ShownInBatchMode(note)) Report(DirectoryNoteText(note, directory));
  }
  naming.Name(program + ": " + directory + ": ");
  if (outcome.result == DirBuildOk) {
    if (verbose) Report(DirectoryWrittenText(outcome));
    return true;
  }
  if (const char* message = DirectoryBuildMessage(outcome.result)) Report(message);
  return false;
}

}  // namespace

bool RunBatchMode(const std::vector<std::string>& directories, const std::string& program,
                  bool verbose) {
  NamingServices naming(GetPlatformServices());
  ScopedPlatformServices scope(naming);
  SavedDirectory start;
  if (!start.Saved()) {
    naming.Name(program + ": ");
    Report(std::string("cannot hold on to the working directory: ") + std::strerror(errno));
    return false;
  }
  bool allBuilt = true;
  for (const std::string& directory : directories) {
    naming.Name(program + ": " + directory + ": ");
    std::string reason;
    if (!Enter(directory, reason)) {
      Report(reason);
      allBuilt = false;
      continue;
    }
    if (!BuildNamedDirectory(naming, program, directory, verbose)) allBuilt = false;
    if (!start.Restore()) {
      // Relative names would now be taken from the wrong place.
      Report(std::string("cannot return to the starting directory: ") + std::strerror(errno));
      return false;
    }
  }
  return allBuilt;
}
