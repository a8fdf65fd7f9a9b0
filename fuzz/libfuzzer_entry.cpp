// The libFuzzer entry of one target, chosen at build time by NORVANE_FUZZ_TARGET.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzTarget* const target = FindFuzzTarget(NORVANE_FUZZ_TARGET);
  return target->run(data, size);
}
