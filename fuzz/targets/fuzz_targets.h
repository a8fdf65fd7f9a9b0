#pragma once
// The functions the fuzzers drive, one per reader or writer. The libFuzzer programs call
// them, and the normal build replays the inputs kept under tests/regression through them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct FuzzTarget {
  const char* name;
  // Always returns 0; a broken promise between two steps (a written file that does not
  // read back) aborts, as a sanitizer report would.
  int (*run)(const uint8_t* data, size_t size);
};

std::span<const FuzzTarget> FuzzTargets();
// Null for an unknown name.
const FuzzTarget* FindFuzzTarget(std::string_view name);
