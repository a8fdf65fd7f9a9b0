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

// A slot keeps its entry's hash beside the pointer: probing past entries of another hash
// then reads no entry, which matters because the hash clusters names like "uni0041".
// A second, unrelated hash in the slot lets a probe pass entries that share the first
// one without reading them.
struct AtomSlot {
  AtomEntry* entry;
  int32_t hash;
  uint32_t check;
};

inline uint32_t CheckHash(const char* bytes, int32_t length) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
  return h;
}

// Entries are never freed, so they are carved from large blocks instead of one
// allocation each.
constexpr size_t EntryBlockSize = 64 * 1024;

// Lives for the whole process and is never torn down (atoms stay valid during exit),
// so its arrays and entries are plain blocks that stay reachable from here.
struct AtomTable {
  AtomSlot* slots = nullptr;
  uint32_t slotCount = 0;
  uint32_t slotMask = 0;
  uint32_t stepModulus = 0;
  int32_t usedSlots = 0;
  Atom lastAtom = 0;
  AtomEntry** index = nullptr;  // element 0 stays empty
  uint32_t indexCapacity = 0;
  char* blockNext = nullptr;  // free space of the current entry block
  size_t blockLeft = 0;
};

constinit AtomTable table;

// Hashes are not negative except -2^31, which negation leaves negative; taken unsigned
// it is 2^31, so every slot and step stays inside the table.
inline uint32_t Magnitude(int32_t hash) { return static_cast<uint32_t>(hash); }

inline uint32_t FirstSlot(int32_t hash, uint32_t mask) { return Magnitude(hash) & mask; }
inline uint32_t Step(int32_t hash, uint32_t modulus) { return (Magnitude(hash) % modulus) | 1u; }

inline bool Matches(const AtomSlot& slot, const char* bytes, int32_t length, int32_t hash,
                    uint32_t check) {
  if (slot.hash != hash || slot.check != check) return false;
  const AtomEntry* entry = slot.entry;
  return entry->length == length &&
         (length == 0 || std::memcmp(entry->name, bytes, static_cast<size_t>(length)) == 0);
}

// A free slot for hash in slots of count (a power of two, never full).
uint32_t FreeSlot(const AtomSlot* slots, uint32_t count, int32_t hash) {
  uint32_t slot = FirstSlot(hash, count - 1);
  if (slots[slot].entry == nullptr) return slot;
  const uint32_t step = Step(hash, count - 3);
  uint32_t ahead = slot;
  for (int i = 0; i < 4; ++i) {
    ahead += step;
    if (ahead >= count) ahead -= count;
    __builtin_prefetch(&slots[ahead]);
  }
  do {
    ahead += step;
    if (ahead >= count) ahead -= count;
    __builtin_prefetch(&slots[ahead]);
    slot += step;
    if (slot >= count) slot -= count;
  } while (slots[slot].entry != nullptr);
  return slot;
}

// Room for an entry and its bytes, or null when memory ran out (the table is unchanged).
size_t EntryRoom(size_t size) { return (size + alignof(AtomEntry) - 1) & ~(alignof(AtomEntry) - 1); }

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
  for (uint32_t i = 0; i < count; ++i) grown[i] = {nullptr, 0, 0};
  for (uint32_t i = 0; i < table.slotCount; ++i) {
    const AtomSlot& old = table.slots[i];
    if (old.entry != nullptr) grown[FreeSlot(grown, count, old.hash)] = old;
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
  const uint32_t check = CheckHash(bytes, length);

  uint32_t slot = 0;
  if (table.slotCount != 0) {
    slot = FirstSlot(hash, table.slotMask);
    if (table.slots[slot].entry != nullptr) {
      if (Matches(table.slots[slot], bytes, length, hash, check)) return table.slots[slot].entry->atom;
      const uint32_t step = Step(hash, table.stepModulus);
      // The probe sequence does not depend on what the slots hold, so the next slots
      // can be fetched while this one is compared.
      constexpr uint32_t Ahead = 4;
      uint32_t ahead = slot;
      for (uint32_t i = 0; i < Ahead; ++i) {
        ahead += step;
        if (ahead >= table.slotCount) ahead -= table.slotCount;
        __builtin_prefetch(&table.slots[ahead]);
      }
      for (;;) {
        ahead += step;
        if (ahead >= table.slotCount) ahead -= table.slotCount;
        __builtin_prefetch(&table.slots[ahead]);
        slot += step;
        if (slot >= table.slotCount) slot -= table.slotCount;
        const AtomSlot& probe = table.slots[slot];
        if (probe.entry == nullptr) break;
        if (Matches(probe, bytes, length, hash, check)) return probe.entry->atom;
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
  entry->hash = hash;
  entry->atom = atom;

  if (grownIndex != nullptr) {
    std::free(table.index);
    table.index = grownIndex;
    table.indexCapacity = grownCapacity;
  }
  table.slots[slot] = {entry, hash, check};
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

size_t AtomSlotArrayBytes(uint32_t count) { return sizeof(AtomSlot) * count; }

AtomTableAllocator SetAtomTableAllocator(AtomTableAllocator allocator) {
  AtomTableAllocator previous = allocate;
  allocate = allocator != nullptr ? allocator : std::malloc;
  // Later entries come from the new allocator, not from a block the old one gave.
  table.blockNext = nullptr;
  table.blockLeft = 0;
  return previous;
}
