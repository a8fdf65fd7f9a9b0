#pragma once
// The entries of one font directory while it is built: font name and file name pairs in
// the order they were added, looked up by exact name or by a pattern with '*' and '?'.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fontdir/font_name_entry.h"
#include "fontdir/font_name_index.h"
#include "fontdir/text_arena.h"

struct FontNameTable {
  std::vector<FontNameEntry> entries;  // insertion order; its size is the entry count
  int32_t capacity = 0;                // entries storage is reserved for; grows by 100
  // The first entry of each name, so that a lookup without wildcards costs no walk over
  // the table; it answers exactly as the walk would.
  FontNameIndex firstByName;
  TextArena texts;  // the names and file names of the entries
};

// Names longer than this do not fit the 16-bit length.
constexpr size_t MaxFontNameEntryLength = 32767;

// Capacity 0 reserves nothing. False when memory runs out.
bool InitFontNameTable(FontNameTable& table, int32_t capacity);
// Storage for more entries beyond those held, taken at once (the steps above then need no
// copying); false when memory ran out, which leaves the table as it was.
bool ReserveFontNameEntries(FontNameTable& table, size_t more);
// Copies the template's name, length, dash count and file name. The stored entry, or null
// when memory ran out (the table is then as it was).
const FontNameEntry* AddFontNameEntry(FontNameTable& table, FontNameEntry entry);
// Copies fontName (up to its NUL) and fileName into a new entry. False when memory ran out
// or the name is too long for an entry.
bool AddFontFileEntry(FontNameTable& table, const char* fontName, const std::string& fileName);
// The first entry that pattern matches (its name holding '*' or '?' makes it a pattern,
// any other name must be equal), or null. The pattern's name must be followed by a NUL.
const FontNameEntry* FindFontNameEntry(const FontNameTable& table, const FontNameEntry& pattern);
// The first entry whose name is exactly name, '*' and '?' being plain characters, or null.
const FontNameEntry* FindFontNameExactly(const FontNameTable& table, std::string_view name);
// The file name of the first entry matching fontName, or null: then *outOfMemory, when
// given, tells whether the lookup ran out of memory rather than found nothing.
const std::string_view* FindFontFile(const FontNameTable& table, const char* fontName,
                                     bool* outOfMemory = nullptr);
void FreeFontNameTable(FontNameTable& table);

// Both texts end at their NUL. patternDashes is the number of dashes the pattern still
// expects (-1: no constraint), nameDashes the number of dashes left in name: a pattern
// '-' must meet a name '-', and a '*' may only pass over dashes the pattern can spare.
bool MatchFontNamePattern(const char* pattern, int patternDashes, const char* name, int nameDashes);

int CountDashes(const char* text, size_t length);
// Copies until source ends or length characters are copied, turning A-Z, 0xC0-0xD6 and
// 0xD8-0xDE into their small letters, and terminates destination. The two may be the same.
void CopyLowerLatin1(char* destination, const char* source, size_t length);
