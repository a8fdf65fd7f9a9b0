#pragma once
// The PSF2 console font layout: a 32-byte header of little-endian 32-bit fields, the glyph
// bitmaps (rows of whole bytes, leftmost pixel in the high bit), then an optional Unicode
// table holding, per glyph, its code points in UTF-8 and a 0xFF byte.
#include <cstdint>

constexpr uint8_t PsfMagic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PsfVersion = 0;
constexpr uint32_t PsfHeaderSize = 32;
constexpr uint32_t PsfHasUnicodeTable = 1;  // flag bit 0
constexpr uint8_t PsfEntryEnd = 0xFF;

// What the console loads: at most 512 glyphs of at most 64 x 128 pixels.
constexpr int32_t PsfMaxGlyphs = 512;
constexpr int32_t PsfMaxWidth = 64;
constexpr int32_t PsfMaxHeight = 128;
