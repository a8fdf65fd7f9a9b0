#pragma once
// Result codes of the font layer.
using StatusCode = int;
constexpr StatusCode StatusSuccess = 85;
constexpr StatusCode StatusFailure = 80;  // out of memory, any BDF or PCF-information read failure
constexpr StatusCode StatusBadFile =
    83;  // no file type, cannot open, unknown SNF, backwards PCF table

#include <cerrno>
#include <new>
#include <string>
#include <utility>

#include "platform/failure.h"

// Runs the steps of a writer, steps(reason) giving its status and, on failure, its reason;
// memory running out is a failure like the others. errno starts at 0, so that a failed
// write-out leaves the system's reason for the steps to add.
template <typename Steps>
StatusCode RunWriterSteps(Failure* failure, Steps&& steps) {
  errno = 0;
  std::string reason;
  StatusCode status = StatusFailure;
  try {
    status = steps(reason);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
    status = StatusFailure;
  }
  if (status != StatusSuccess && failure != nullptr) {
    failure->code = status;
    failure->reason = std::move(reason);
  }
  return status;
}
