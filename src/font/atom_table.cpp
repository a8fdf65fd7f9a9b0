#include "font/atom_table.h"

#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "font/atom_table_memory.h"

namespace {

// The bytes of the name follow the entry in the same allocation.
struct AtomEntry {
  const char* name;
  int32_t length;
  Atom atom;
};

AtomTableAllocator allocate = std::malloc;

// A slot keeps its entry's full hash beside the pointer, so a probe reads an entry only
// when all 64 bits agree.
struct AtomSlot {
  AtomEntry* entry;
  uint64_t hash;
};

// SipHash-1-3 under a key drawn once per process: names are file data, and a hash an
// input can aim at lets that input stack every name on a few slots.
struct HashKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
  bool drawn = false;
};

constinit HashKey hashKey;

void DrawHashKey() {
  uint64_t key[2] = {0, 0};
  if (getentropy(key, sizeof key) != 0) {
    // No entropy source: the clock and where the code and stack lie still vary per run.
    key[0] = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    key[1] = reinterpret_cast<uintptr_t>(&key) ^ (reinterpret_cast<uintptr_t>(&DrawHashKey) << 17);
  }
  hashKey.k0 = key[0];
  hashKey.k1 = key[1];
  hashKey.drawn = true;
}

inline uint64_t LoadLittleEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

struct SipState {
  uint64_t v0, v1, v2, v3;

  inline void Round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  inline void Absorb(uint64_t m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
};

inline uint64_t SipHash13(const uint8_t* bytes, size_t length, uint64_t k0, uint64_t k1) {
  SipState s{0x736f6d6570736575u ^ k0, 0x646f72616e646f6du ^ k1, 0x6c7967656e657261u ^ k0,
             0x7465646279746573u ^ k1};
  const uint8_t* const wholeEnd = bytes + (length & ~size_t{7});
  for (; bytes != wholeEnd; bytes += 8) s.Absorb(LoadLittleEndian64(bytes));
  uint64_t last = static_cast<uint64_t>(length) << 56;
  for (size_t i = 0; i < (length & 7); ++i) last |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  s.Absorb(last);
  s.v2 ^= 0xFF;
  s.Round();
  s.Round();
  s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// Entries are never freed, so they are carved from large blocks instead of one
// allocation each.
constexpr size_t EntryBlockSize = 64 * 1024;

// Lives for the whole process and is never torn down (atoms stay valid during exit),
// so its arrays and entries are plain blocks that stay reachable from here.
struct AtomTable {
  AtomSlot* slots = nullptr;  // open addressing with linear probing, at most half full
  uint32_t slotCount = 0;
  uint32_t slotMask = 0;
  int32_t usedSlots = 0;
  Atom lastAtom = 0;
  AtomEntry** index = nullptr;  // element 0 stays empty
  uint32_t indexCapacity = 0;
  char* blockNext = nullptr;  // free space of the current entry block
  size_t blockLeft = 0;
  int64_t probeSteps = 0;
};

constinit AtomTable table;

inline bool Matches(const AtomSlot& slot, const char* bytes, int32_t length, uint64_t hash) {
  if (slot.hash != hash) return false;
  const AtomEntry* entry = slot.entry;
  return entry->length == length &&
         (length == 0 || std::memcmp(entry->name, bytes, static_cast<size_t>(length)) == 0);
}

// A free slot for hash in slots of count (a power of two, never full).
uint32_t FreeSlot(const AtomSlot* slots, uint32_t count, uint64_t hash) {
  const uint32_t mask = count - 1;
  uint32_t slot = static_cast<uint32_t>(hash) & mask;
  while (slots[slot].entry != nullptr) slot = (slot + 1) & mask;
  return slot;
}

// Room for an entry and its bytes, or null when memory ran out (the table is unchanged).
size_t EntryRoom(size_t size) {
  return (size + alignof(AtomEntry) - 1) & ~(alignof(AtomEntry) - 1);
}

AtomEntry* AllocateEntry(size_t size) {
  size = EntryRoom(size);
  if (size > EntryBlockSize / 4) return static_cast<AtomEntry*>(allocate(size));
  if (size > table.blockLeft) {
    auto block = static_cast<char*>(allocate(EntryBlockSize));
    if (block == nullptr) return nullptr;
    table.blockNext = block;
    table.blockLeft = EntryBlockSize;
  }
  auto entry = reinterpret_cast<AtomEntry*>(table.blockNext);
  table.blockNext += size;
  table.blockLeft -= size;
  return entry;
}

// Gives back the room of the entry allocated last, which never became an atom.
void ReleaseLastEntry(AtomEntry* entry, size_t size) {
  size = EntryRoom(size);
  if (size > EntryBlockSize / 4) {
    std::free(entry);
  } else {
    table.blockNext -= size;
    table.blockLeft += size;
  }
}

// Doubles the slot array (1024 the first time); false leaves the old array in place.
bool GrowSlots() {
  uint32_t count = table.slotCount == 0 ? 1024 : table.slotCount * 2;
  auto grown = static_cast<AtomSlot*>(allocate(AtomSlotArrayBytes(count)));
  if (grown == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) grown[i] = {nullptr, 0};
  for (uint32_t i = 0; i < table.slotCount; ++i) {
    const AtomSlot& old = table.slots[i];
    if (old.entry != nullptr) grown[FreeSlot(grown, count, old.hash)] = old;
  }
  std::free(table.slots);
  table.slots = grown;
  table.slotCount = count;
  table.slotMask = count - 1;
  return true;
}

// The index copied into a larger array, or null when memory ran out.
AtomEntry** GrownIndex(uint32_t capacity) {
  auto grown = static_cast<AtomEntry**>(allocate(sizeof(AtomEntry*) * capacity));
  if (grown == nullptr) return nullptr;
  for (uint32_t i = 0; i < capacity; ++i)
    grown[i] = i < table.indexCapacity ? table.index[i] : nullptr;
  return grown;
}

}  // namespace

uint64_t HashAtomName(const char* bytes, int32_t length) {
  if (!hashKey.drawn) DrawHashKey();
  return SipHash13(reinterpret_cast<const uint8_t*>(bytes),
                   length > 0 ? static_cast<size_t>(length) : 0, hashKey.k0, hashKey.k1);
}

Atom AtomForName(const char* bytes, int32_t length, bool create) {
  if (length < 0 || (bytes == nullptr && length > 0)) return 0;
  const uint64_t hash = HashAtomName(bytes, length);

  uint32_t slot = 0;
  if (table.slotCount != 0) {
    slot = static_cast<uint32_t>(hash) & table.slotMask;
    for (;;) {
      const AtomSlot& probe = table.slots[slot];
      if (probe.entry == nullptr) break;
      if (Matches(probe, bytes, length, hash)) return probe.entry->atom;
      slot = (slot + 1) & table.slotMask;
      ++table.probeSteps;
    }
  }
  if (!create) return 0;

  // Everything that can fail comes before the table changes.
  Atom atom = table.lastAtom + 1;
  AtomEntry** grownIndex = nullptr;
  uint32_t grownCapacity = table.indexCapacity;
  if (atom >= table.indexCapacity) {
    grownCapacity = table.indexCapacity == 0 ? 1000 : table.indexCapacity * 2;
    grownIndex = GrownIndex(grownCapacity);
    if (grownIndex == nullptr) return 0;
  }
  const size_t entrySize = sizeof(AtomEntry) + static_cast<size_t>(length) + 1;
  AtomEntry* entry = AllocateEntry(entrySize);
  if (entry == nullptr) {
    std::free(grownIndex);
    return 0;
  }
  if (table.slotCount == 0 || static_cast<uint32_t>(table.usedSlots) >= table.slotCount / 2) {
    if (GrowSlots()) {
      slot = FreeSlot(table.slots, table.slotCount, hash);
    } else if (table.slotCount == 0) {  // nowhere to put the entry at all
      ReleaseLastEntry(entry, entrySize);
      std::free(grownIndex);
      return 0;
    }
    // Otherwise the old array still has the free slot the search stopped at.
  }

  char* copy = reinterpret_cast<char*>(entry + 1);
  if (length > 0) std::memcpy(copy, bytes, static_cast<size_t>(length));
  copy[length] = '\0';
  entry->name = copy;
  entry->length = length;
  entry->atom = atom;

  if (grownIndex != nullptr) {
    std::free(table.index);
    table.index = grownIndex;
    table.indexCapacity = grownCapacity;
  }
  table.slots[slot] = {entry, hash};
  ++table.usedSlots;
  table.lastAtom = atom;
  table.index[atom] = entry;
  return atom;
}

const char* AtomName(Atom atom) {
  if (atom == 0 || atom > table.lastAtom) return nullptr;
  return table.index[atom]->name;
}

int32_t AtomNameLength(Atom atom) {
  if (atom == 0 || atom > table.lastAtom) return 0;
  return table.index[atom]->length;
}

Atom InternString(const char* text) {
  if (text == nullptr) return 0;
  size_t length = std::strlen(text);
  if (length > 0x7FFFFFFF) return 0;
  return AtomForName(text, static_cast<int32_t>(length), true);
}

AtomTableStats GetAtomTableStats() {
  return {static_cast<int32_t>(table.slotCount), table.usedSlots, table.lastAtom,
          static_cast<int32_t>(table.indexCapacity), table.probeSteps};
}

size_t AtomSlotArrayBytes(uint32_t count) { return sizeof(AtomSlot) * count; }

AtomTableAllocator SetAtomTableAllocator(AtomTableAllocator allocator) {
  AtomTableAllocator previous = allocate;
  allocate = allocator != nullptr ? allocator : std::malloc;
  // Later entries come from the new allocator, not from a block the old one gave.
  table.blockNext = nullptr;
  table.blockLeft = 0;
  return previous;
}
