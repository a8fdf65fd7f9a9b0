/*
 * Keeps font name and file name pairs in insertion order. An add copies both texts into the
 * table's arena, enters the name in the hash index, then appends the entry, so an index place is a
 * position in entries and entries must not be reordered or erased alone. Names without wildcards
 * are answered from the index, patterns by a walk from the front; both give the earliest match.
 */
#include "fontdir/font_name_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr int32_t GrowthStep = 100;  // the table grows by whole steps, not by doubling

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string::npos; }

}  // namespace

bool InitFontNameTable(FontNameTable& table, int32_t capacity) {
  // The old contents go first, so a failed call leaves an empty table of capacity 0.
  table = FontNameTable{};
  if (capacity < 0) return false;
  try {
    table.entries.reserve(static_cast<size_t>(capacity));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  table.capacity = capacity;
  return true;
}

bool ReserveFontNameEntries(FontNameTable& table, size_t more) {
  try {
    // Subtracting cannot wrap, whereas size plus a huge more could, and would then pass as a small
    // request.
    if (more > table.entries.max_size() - table.entries.size()) return false;
    table.entries.reserve(table.entries.size() + more);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

const FontNameEntry* AddFontNameEntry(FontNameTable& table, FontNameEntry entry) {
  // Refused before the cast below, which would turn a negative length into a huge one.
  if (entry.length < 0) return nullptr;
  // The name is the template's first length characters, up to a NUL.
  const size_t length = std::min(static_cast<size_t>(entry.length), entry.name.find('\0'));
  try {
    if (static_cast<int64_t>(table.entries.size()) == table.capacity) {
      // The storage under the steps grows by half at least: reallocated at every step, a
      // fonts.scale of n entries would copy n * n / 200 of them.
      const size_t wanted = static_cast<size_t>(table.capacity) + GrowthStep;
      // From an empty table, if reserve gives exactly what is asked, storage goes 100, 200, 300,
      // 450, 675; the step to 600 then finds room and copies nothing.
      if (wanted > table.entries.capacity()) {
        table.entries.reserve(
            std::max(wanted, table.entries.capacity() + table.entries.capacity() / 2));
      }
      table.capacity += GrowthStep;
    }
    entry.name = KeepText(table.texts, entry.name.substr(0, length));
    entry.fileName = KeepText(table.texts, entry.fileName);
    entry.length = static_cast<int16_t>(entry.name.size());
    // An earlier entry of the same name keeps its place in the index.
    AddToFontNameIndex(table.firstByName, table.entries, entry.name,
                       static_cast<int32_t>(table.entries.size()));
    // Appended last because growing the index may throw: the other way round, a failure would
    // leave an entry that exact lookups miss.
    table.entries.push_back(std::move(entry));  // storage is reserved: this cannot throw
    // Points into entries, so it dangles once a later add or reserve reallocates them.
    return &table.entries.back();
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

bool AddFontFileEntry(FontNameTable& table, const char* fontName, const std::string& fileName) {
  if (fontName == nullptr) return false;
  const size_t length = std::strlen(fontName);
  // Keeps both casts below in range, as there are at most as many dashes as characters.
  if (length > MaxFontNameEntryLength) return false;
  try {
    FontNameEntry entry;
    entry.name = std::string_view(fontName, length);
    entry.length = static_cast<int16_t>(length);
    entry.dashCount = static_cast<int16_t>(CountDashes(fontName, length));
    entry.fileName = fileName;
    return AddFontNameEntry(table, std::move(entry)) != nullptr;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

const FontNameEntry* FindFontNameExactly(const FontNameTable& table, std::string_view name) {
  const int32_t place = FindInFontNameIndex(table.firstByName, table.entries, name);
  return place < 0 ? nullptr : &table.entries[static_cast<size_t>(place)];
}

const FontNameEntry* FindFontNameEntry(const FontNameTable& table, const FontNameEntry& pattern) {
  // Without wildcards the pattern rule is byte-for-byte equality.
  if (!HasWildcard(pattern.name)) return FindFontNameExactly(table, pattern.name);
  for (const FontNameEntry& entry : table.entries) {
    // The counts settle many cases early: a pattern with 14 dashes fails against "fixed", which
    // has none, before any text is compared.
    if (MatchFontNamePattern(pattern.name.data(), pattern.dashCount, entry.name.data(),
                             entry.dashCount)) {
      return &entry;
    }
  }
  return nullptr;
}

const std::string_view* FindFontFile(const FontNameTable& table, const char* fontName,
                                     bool* outOfMemory) {
  if (outOfMemory != nullptr) *outOfMemory = false;
  if (fontName == nullptr) return nullptr;
  try {
    FontNameEntry pattern;
    pattern.name = fontName;  // followed by its NUL
    pattern.length = static_cast<int16_t>(pattern.name.size());
    pattern.dashCount = static_cast<int16_t>(CountDashes(fontName, pattern.name.size()));
    const FontNameEntry* entry = FindFontNameEntry(table, pattern);
    return entry != nullptr ? &entry->fileName : nullptr;
  } catch (const std::bad_alloc&) {
    // The pattern matcher allocates its working rows, so even a lookup that leaves the table
    // unchanged can run out of memory.
    if (outOfMemory != nullptr) *outOfMemory = true;
    return nullptr;
  }
}

void FreeFontNameTable(FontNameTable& table) { table = FontNameTable{}; }

int CountDashes(const char* text, size_t length) {
  int dashes = 0;
  for (size_t i = 0; i < length; ++i) dashes += text[i] == '-';
  return dashes;
}

void CopyLowerLatin1(char* destination, const char* source, size_t length) {
  size_t i = 0;
  for (; i < length && source[i] != '\0'; ++i) {
    // Where char is signed, 0xC0 and above would be negative and fail the range tests.
    const auto c = static_cast<unsigned char>(source[i]);
    const bool capital =
        (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE);
    destination[i] = static_cast<char>(capital ? c + 0x20 : c);
  }
  // Needs room for length + 1 bytes when source has no earlier NUL.
  destination[i] = '\0';
}
