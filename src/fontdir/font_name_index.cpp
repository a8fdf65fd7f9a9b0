#include "fontdir/font_name_index.h"

#include "font/atom_table.h"

namespace {

constexpr size_t FirstSlotCount = 64;

// The slot of name: its own, or the free one where it would go.
size_t SlotOf(const FontNameIndex& index, const std::vector<FontNameEntry>& entries,
              std::string_view name, uint32_t hash) {
  const size_t mask = index.slots.size() - 1;
  size_t at = hash & mask;
  for (;;) {
    const FontNameSlot& slot = index.slots[at];
    if (slot.place < 0) return at;
    if (slot.hash == hash && entries[static_cast<size_t>(slot.place)].name == name) return at;
    at = (at + 1) & mask;
  }
}

void Grow(FontNameIndex& index) {
  std::vector<FontNameSlot> grown(index.slots.empty() ? FirstSlotCount : 2 * index.slots.size());
  const size_t mask = grown.size() - 1;
  for (const FontNameSlot& slot : index.slots) {
    if (slot.place < 0) continue;
    size_t at = slot.hash & mask;
    while (grown[at].place >= 0) at = (at + 1) & mask;
    grown[at] = slot;
  }
  index.slots.swap(grown);
}

}  // namespace

uint32_t HashFontName(std::string_view name) {
  // Keyed per process: the names are file data, and a hash an input can aim at lets it
  // stack every name on a few slots.
  return static_cast<uint32_t>(HashAtomName(name.data(), static_cast<int32_t>(name.size())));
}

int32_t FindInFontNameIndex(const FontNameIndex& index, const std::vector<FontNameEntry>& entries,
                            std::string_view name) {
  if (index.used == 0) return -1;
  return index.slots[SlotOf(index, entries, name, HashFontName(name))].place;
}

void AddToFontNameIndex(FontNameIndex& index, const std::vector<FontNameEntry>& entries,
                        std::string_view name, int32_t place) {
  if (2 * (index.used + 1) > index.slots.size()) Grow(index);
  const uint32_t hash = HashFontName(name);
  FontNameSlot& slot = index.slots[SlotOf(index, entries, name, hash)];
  if (slot.place >= 0) return;
  slot = {place, hash};
  ++index.used;
}
