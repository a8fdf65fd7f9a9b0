#pragma once
// What several fuzz targets share: the layout taken from an input byte, bytes behind a
// real file handle, a font written to bytes, and a scratch directory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "platform/file_handle.h"
#include "platform/font_stream_record.h"

namespace fuzzsupport {

// Every byte names one of the 48 layouts: bit 0 bit order, bit 1 byte order, bits 2-3 the
// glyph pad, bits 4-7 (mod 3) the scan unit.
GlyphFormat LayoutFromByte(uint8_t byte);

// A handle reading the bytes from their start (an anonymous in-memory file), or -1.
FileHandle HandleOnBytes(const uint8_t* data, size_t size);

// What the BDF or the PCF reader makes of the bytes in the layout (PCF when they start with
// its header); false when the reader refuses them.
bool ReadBdfOrPcf(const GlyphFormat& layout, const uint8_t* data, size_t size, Font& font);

struct WrittenBytes {
  StatusCode status = 0;
  std::vector<uint8_t> bytes;
};
// What a writer hands its stream, gathered in memory (the stream is closed after it).
WrittenBytes WriteToBytes(const std::function<StatusCode(FontStream&)>& write);
// The font written by the PCF writer into memory.
WrittenBytes WritePcfToBytes(const Font& font);

// A reader-accepted font written out must read back with the same glyphs.
void CheckPcfReadsBack(const Font& font);

// The glyph's pixels in BDF rows (whole bytes, leftmost pixel in the high bit), so that
// images of two layouts compare byte for byte.
std::vector<uint8_t> PixelRows(const Glyph& glyph, const GlyphFormat& layout);
// The glyph's set pixels.
int64_t InkOf(const Glyph& glyph, const GlyphFormat& layout);

// Aborts unless the two fonts hold the same glyphs: metrics, ink metrics, the pixels of
// every image (whatever layout each font is in), names, scalable widths and encodings.
void CheckSameGlyphs(const Font& expected, const Font& actual);

// Aborts with the message when the promise is broken.
void Check(bool promise, const char* what);

// The directory the directory targets work in: made once per process, emptied by Clear.
const std::string& ScratchDirectory();
void ClearScratchDirectory();
void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzzsupport
