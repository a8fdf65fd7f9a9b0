/*
 * Gives tests temporary directories, file access and shell commands with captured output.
 * HaveProgram and RunProgramIn build on RunCommand, whose pipe carries standard output only;
 * standard error is instead sent to a file and read back through ReadTextFile. A ScratchDir holds
 * that file, so it must be read before the directory object is destroyed.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "norvane-test-XXXXXX").string();
  // mkdtemp replaces the six X in place, so the final name is known only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadTextFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n;
  // Reads to the end even when out is null, so the command does not hit a closed pipe; output is
  // appended to what *out already holds.
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (out != nullptr) out->append(buffer, n);
  }
  int status = ::pclose(pipe);
  if (status == -1) return -1;
  // A shell ended by a signal has no exit status, hence -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

StandardErrorCapture::StandardErrorCapture() {
  const int file = ::open(dir_.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) return;
  // The copy is taken before dup2 replaces descriptor 2; if it fails, saved_ stays negative and
  // nothing is redirected.
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ >= 0) ::dup2(file, STDERR_FILENO);
  ::close(file);
}

StandardErrorCapture::~StandardErrorCapture() { Finish(); }

std::string StandardErrorCapture::Finish() {
  if (saved_ < 0) return {};
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  // Makes a second call, such as the destructor's after an explicit Finish, return at once with an
  // empty string.
  saved_ = -1;
  return ReadTextFile(dir_.File("stderr"));
}

ProgramRun RunProgramIn(const std::string& workDir, const std::string& program,
                        const std::string& args, const std::string& prefix) {
  ProgramRun run;
  // Standard error goes to a file beside the work, so the two streams stay apart.
  ScratchDir errDir;
  const std::string errFile = errDir.File("stderr");
  run.status = RunCommand(
      "cd '" + workDir + "' && " + prefix + "'" + program + "' " + args + " 2>'" + errFile + "'",
      &run.out);
  run.err = ReadTextFile(errFile);
  return run;
}

}  // namespace testsupport
