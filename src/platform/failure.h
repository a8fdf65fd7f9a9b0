#pragma once
// Why a step failed, as it is handed from one module to another: a code the caller may test
// (a reader's status, a ConvertResult, 0 for none), the reason in words ("expected
// ENCODING", "write failed: No space left on device"), and for text formats the line.
#include <cstdint>
#include <string>
#include <utility>

struct Failure {
  int code = 0;
  std::string reason;
  int64_t line = 0;  // physical line (1-based) where the fault was found; 0 when unknown
};

// Sets the reason of failure, when one is given; always false, for
// "return FailWith(failure, ...)" in a step that answers true or false.
inline bool FailWith(Failure* failure, std::string reason) {
  if (failure != nullptr) failure->reason = std::move(reason);
  return false;
}

// what, then the system's reason when errno holds one: "write failed: Disk quota exceeded".
std::string WithSystemReason(const char* what);
