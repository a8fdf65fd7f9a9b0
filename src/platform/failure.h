#pragma once
// Why a step failed, as it is handed from one module to another: a code the caller may test
// (a reader's status, a ConvertResult, 0 for none), the reason in words ("expected
// ENCODING", "write failed: No space left on device"), and for text formats the line.
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>

struct Failure {
  int code = 0;
  std::string reason;
  int64_t line = 0;  // physical line (1-based) where the fault was found; 0 when unknown
};

// what, then the system's reason when errno holds one: "write failed: Disk quota exceeded".
std::string WithSystemReason(const char* what);

// The entry of a writer: runs its steps (a status, 85 for success, and the reason they set
// when they fail), memory running out among the failures (status 80), and fills the
// record of a failure when one is given. errno starts at 0, so that a failed write-out
// leaves its reason there.
template <typename Steps>
int RunWriteSteps(Failure* failure, Steps steps) {
  constexpr int Success = 85, OutOfMemory = 80;
  errno = 0;
  std::string why;
  int status = OutOfMemory;
  try {
    status = steps(why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    status = OutOfMemory;
  }
  if (status != Success && failure != nullptr) {
    failure->code = status;
    failure->reason = std::move(why);
  }
  return status;
}
