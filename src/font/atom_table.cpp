#include "font/atom_table.h"

#include <cstdlib>
#include <cstring>

#include "font/atom_table_memory.h"

namespace {

// The bytes of the name follow the entry in the same allocation.
struct AtomEntry {
  const char* name;
  int32_t length;
  int32_t hash;
  Atom atom;
};

AtomTableAllocator allocate = std::malloc;

// Lives for the whole process and is never torn down (atoms stay valid during exit),
// so its arrays and entries are plain blocks that stay reachable from here.
struct AtomTable {
  AtomEntry** slots = nullptr;
  uint32_t slotCount = 0;
  uint32_t slotMask = 0;
  uint32_t stepModulus = 0;
  int32_t usedSlots = 0;
  Atom lastAtom = 0;
  AtomEntry** index = nullptr;  // element 0 stays empty
  uint32_t indexCapacity = 0;
};

constinit AtomTable table;

// Hashes are not negative except -2^31, which negation leaves negative; taken unsigned
// it is 2^31, so every slot and step stays inside the table.
inline uint32_t Magnitude(int32_t hash) { return static_cast<uint32_t>(hash); }

inline uint32_t FirstSlot(int32_t hash, uint32_t mask) { return Magnitude(hash) & mask; }
inline uint32_t Step(int32_t hash, uint32_t modulus) { return (Magnitude(hash) % modulus) | 1u; }

inline bool Matches(const AtomEntry* entry, const char* bytes, int32_t length, int32_t hash) {
  return entry->hash == hash && entry->length == length &&
         (length == 0 || std::memcmp(entry->name, bytes, static_cast<size_t>(length)) == 0);
}

// A free slot for hash in slots of count (a power of two, never full).
uint32_t FreeSlot(AtomEntry* const* slots, uint32_t count, int32_t hash) {
  uint32_t slot = FirstSlot(hash, count - 1);
  if (slots[slot] == nullptr) return slot;
  uint32_t step = Step(hash, count - 3);
  do {
    slot += step;
    if (slot >= count) slot -= count;
  } while (slots[slot] != nullptr);
  return slot;
}

// Doubles the slot array (1024 the first time); false leaves the old array in place.
bool GrowSlots() {
  uint32_t count = table.slotCount == 0 ? 1024 : table.slotCount * 2;
  auto grown = static_cast<AtomEntry**>(allocate(sizeof(AtomEntry*) * count));
  if (grown == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) grown[i] = nullptr;
  for (uint32_t i = 0; i < table.slotCount; ++i) {
    AtomEntry* entry = table.slots[i];
    if (entry != nullptr) grown[FreeSlot(grown, count, entry->hash)] = entry;
  }
  std::free(table.slots);
  table.slots = grown;
  table.slotCount = count;
  table.slotMask = count - 1;
  table.stepModulus = count - 3;
  return true;
}

// The index copied into a larger array, or null when memory ran out.
AtomEntry** GrownIndex(uint32_t capacity) {
  auto grown = static_cast<AtomEntry**>(allocate(sizeof(AtomEntry*) * capacity));
  if (grown == nullptr) return nullptr;
  for (uint32_t i = 0; i < capacity; ++i) grown[i] = i < table.indexCapacity ? table.index[i] : nullptr;
  return grown;
}

}  // namespace

int32_t HashAtomName(const char* bytes, int32_t length) {
  uint32_t h = 0;
  for (int32_t i = 0; i < length; ++i) {
    int32_t b = static_cast<signed char>(bytes[i]);
    h = (h << 3) ^ static_cast<uint32_t>(b);
  }
  int32_t hash = static_cast<int32_t>(h);
  return hash < 0 ? static_cast<int32_t>(0u - h) : hash;
}

Atom AtomForName(const char* bytes, int32_t length, bool create) {
  if (length < 0 || (bytes == nullptr && length > 0)) return 0;
  int32_t hash = HashAtomName(bytes, length);

  uint32_t slot = 0;
  if (table.slotCount != 0) {
    slot = FirstSlot(hash, table.slotMask);
    if (table.slots[slot] != nullptr) {
      if (Matches(table.slots[slot], bytes, length, hash)) return table.slots[slot]->atom;
      uint32_t step = Step(hash, table.stepModulus);
      for (;;) {
        slot += step;
        if (slot >= table.slotCount) slot -= table.slotCount;
        AtomEntry* entry = table.slots[slot];
        if (entry == nullptr) break;
        if (Matches(entry, bytes, length, hash)) return entry->atom;
      }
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
  auto entry = static_cast<AtomEntry*>(allocate(sizeof(AtomEntry) + static_cast<size_t>(length) + 1));
  if (entry == nullptr) {
    std::free(grownIndex);
    return 0;
  }
  if (table.slotCount == 0 || static_cast<uint32_t>(table.usedSlots) >= table.slotCount / 2) {
    if (GrowSlots()) {
      slot = FreeSlot(table.slots, table.slotCount, hash);
    } else if (table.slotCount == 0) {  // nowhere to put the entry at all
      std::free(entry);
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
  entry->hash = hash;
  entry->atom = atom;

  if (grownIndex != nullptr) {
    std::free(table.index);
    table.index = grownIndex;
    table.indexCapacity = grownCapacity;
  }
  table.slots[slot] = entry;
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
          static_cast<int32_t>(table.indexCapacity)};
}

AtomTableAllocator SetAtomTableAllocator(AtomTableAllocator allocator) {
  AtomTableAllocator previous = allocate;
  allocate = allocator != nullptr ? allocator : std::malloc;
  return previous;
}
