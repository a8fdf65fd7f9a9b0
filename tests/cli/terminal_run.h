#pragma once
// Running a shell command with a terminal (a pseudo-terminal) as its standard output and
// standard error, for what the converter does only on a terminal.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace shelltest {

struct TerminalRun {
  int status = -1;
  std::string terminal;  // what reached the terminal (line ends as it shows them: CR LF)
};

// The command runs in dir under sh -c; redirections in it take a stream off the terminal.
inline TerminalRun RunOnTerminal(const std::string& dir, const std::string& command) {
  TerminalRun run;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the last writer has gone
    run.terminal.append(buffer, static_cast<size_t>(got));
  }
  ::close(master);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace shelltest
