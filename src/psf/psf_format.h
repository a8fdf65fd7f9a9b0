#pragma once
// The console font layouts. PSF2: a 32-byte header of little-endian 32-bit fields, the glyph
// bitmaps (rows of whole bytes, leftmost pixel in the high bit), then an optional Unicode
// table holding, per glyph, its code points in UTF-8 and a 0xFF byte. PSF1: a 4-byte
// header (magic, mode, rows), 256 or 512 glyphs 8 pixels wide, then an optional table of
// little-endian 16-bit code points, each glyph's ended by 0xFFFF.
#include <cstdint>

constexpr uint8_t PsfMagic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PsfVersion = 0;
constexpr uint32_t PsfHeaderSize = 32;
constexpr uint32_t PsfHasUnicodeTable = 1;  // flag bit 0
constexpr uint8_t PsfEntryEnd = 0xFF;
constexpr uint8_t PsfSequenceStart = 0xFE;  // the code points after it, to the next, are one glyph

constexpr uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr uint32_t Psf1HeaderSize = 4;
constexpr uint8_t Psf1Mode512 = 1;  // 512 glyphs, not 256
constexpr uint8_t Psf1ModeHasTable = 2;
constexpr uint8_t Psf1ModeHasSequences = 4;  // a table that holds sequences; implies one
constexpr uint16_t Psf1EntryEnd = 0xFFFF;
constexpr uint16_t Psf1SequenceStart = 0xFFFE;

// What the console loads: at most 512 glyphs of at most 64 x 128 pixels.
constexpr int32_t PsfMaxGlyphs = 512;
constexpr int32_t PsfMaxWidth = 64;
constexpr int32_t PsfMaxHeight = 128;
