#pragma once
// Shared helpers for the tests: scratch directories and whole-file I/O.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory under the system temp dir, removed with its contents on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteWholeFile(const std::string& path, const std::string& text);
// Sends file descriptor 2 into a file while it lives, for output written past the stream
// layer; Finish() puts the old one back and gives what was written.
class StandardErrorCapture {
 public:
  StandardErrorCapture();
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  bool ok() const { return saved_ >= 0; }
  std::string Finish();

 private:
  ScratchDir dir_;
  int saved_ = -1;
};

// The file's bytes as text; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
bool FileExists(const std::string& path);
// The names in a directory (hidden ones too), sorted.
std::vector<std::string> DirectoryEntries(const std::string& dir);
// Runs a shell command, returns its exit status (or -1); output captured into *out when given.
int RunCommand(const std::string& command, std::string* out = nullptr);
bool HaveProgram(const std::string& name);

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};
// Runs program in workDir with the arguments (already quoted for the shell), after prefix
// (say, "env -u DISPLAY "), capturing its exit status, standard output and standard error.
ProgramRun RunProgramIn(const std::string& workDir, const std::string& program,
                        const std::string& args, const std::string& prefix = "");

}  // namespace testsupport
