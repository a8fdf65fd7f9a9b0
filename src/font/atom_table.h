#pragma once
// Process-wide table of interned strings. Atoms are 1, 2, 3, ... and never freed.
#include <cstddef>
#include <cstdint>

using Atom = uint32_t;  // 0 means none

// Full-length hash of the bytes under a key drawn once per process.
uint64_t HashAtomName(const char* bytes, int32_t length);
// The atom of exactly length bytes; 0 when absent and create is false, or when memory ran out.
Atom AtomForName(const char* bytes, int32_t length, bool create);
// The interned text, zero-terminated, valid for the life of the process; null when no such atom.
const char* AtomName(Atom atom);
// Length of the interned text of a valid atom, 0 otherwise (saves a strlen on hot paths).
int32_t AtomNameLength(Atom atom);
Atom InternString(const char* text);

// Introspection for tests: the current sizes of the table.
struct AtomTableStats {
  int32_t slotCount;
  int32_t usedSlots;
  Atom lastAtom;
  int32_t indexCapacity;
  int64_t probeSteps;  // slots passed over by searches so far, beyond each first slot
};
AtomTableStats GetAtomTableStats();
