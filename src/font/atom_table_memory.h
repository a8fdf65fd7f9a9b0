#pragma once
// Where the atom table gets its memory; replaceable so tests can make an allocation fail.
#include <cstddef>
#include <cstdint>

// Returns memory that std::free releases, or null.
using AtomTableAllocator = void* (*)(size_t size);

// Installs an allocator (null restores std::malloc); returns the one it replaces.
AtomTableAllocator SetAtomTableAllocator(AtomTableAllocator allocator);

// Bytes of a hash slot array of count slots, as asked of the allocator.
size_t AtomSlotArrayBytes(uint32_t count);
