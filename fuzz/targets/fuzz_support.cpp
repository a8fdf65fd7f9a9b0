#include "fuzz/targets/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bdf/bdf_reader.h"
#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"

namespace fuzzsupport {

// Every byte gives a usable layout: bit 0 is the bit order, bit 1 the byte order, bits 2 and 3
// select a pad of 1, 2, 4 or 8, and the high four bits modulo 3 select a scan unit of 1, 2 or 4.
// For 0x5D that is bit order 1, byte order 0, pad 8 and, from 5 % 3 = 2, scan unit 4.
GlyphFormat LayoutFromByte(uint8_t byte) {
  GlyphFormat f;
  f.bitOrder = byte & 1;
  f.byteOrder = (byte >> 1) & 1;
  f.glyphPad = static_cast<uint8_t>(1u << ((byte >> 2) & 3));
  f.scanUnit = static_cast<uint8_t>(1u << ((byte >> 4) % 3));
  return f;
}

// The caller owns the returned descriptor; -1 means failure, with nothing left open. Empty input
// gives an empty file.
FileHandle HandleOnBytes(const uint8_t* data, size_t size) {
  const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) return -1;
  size_t done = 0;
  // write may take fewer bytes than asked, so it is repeated from where it stopped.
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  // Writing left the offset at the end, where a reader would find no data.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ReadBdfOrPcf(const GlyphFormat& layout, const uint8_t* data, size_t size, Font& font) {
  static const uint8_t PcfHeader[4] = {1, 'f', 'c', 'p'};
  if (size >= 4 && std::memcmp(data, PcfHeader, 4) == 0) {
    Failure error;
    return ReadPcfFontBytes(font, data, size, layout.bitOrder, layout.byteOrder, layout.glyphPad,
                            layout.scanUnit, &error) == StatusSuccess;
  }
  FontStreamPtr stream = OpenFontStreamOnMemory(data, size);
  Check(stream != nullptr, "memory stream");
  Failure error;
  return ReadBdfFont(font, *stream, layout.bitOrder, layout.byteOrder, layout.glyphPad,
                     layout.scanUnit, &error) == StatusSuccess;
}

WrittenBytes WriteToBytes(const std::function<StatusCode(FontStream&)>& write) {
  WrittenBytes written;
  const int fd = memfd_create("fuzz-output", 0);
  Check(fd >= 0, "memfd_create");
  const int streamFd = dup(fd);
  Check(streamFd >= 0, "dup");
  FontStreamPtr stream = CreateFontStreamOnHandle(streamFd);
  Check(stream != nullptr, "output stream");
  written.status = write(*stream);
  Check(CloseFontFile(std::move(stream)) == 0, "closing the written file");
  const off_t size = lseek(fd, 0, SEEK_END);
  Check(size >= 0, "lseek");
  written.bytes.resize(static_cast<size_t>(size));
  Check(pread(fd, written.bytes.data(), written.bytes.size(), 0) == size, "pread");
  close(fd);
  return written;
}

WrittenBytes WritePcfToBytes(const Font& font) {
  return WriteToBytes([&font](FontStream& stream) { return WritePcfFont(font, stream); });
}

void CheckPcfReadsBack(const Font& font) {
  WrittenBytes written = WritePcfToBytes(font);
  if (written.status != StatusSuccess) return;  // a font the writer refuses (too many glyphs)
  Font again;
  Failure error;
  const GlyphFormat& layout = font.glyphFormat;
  const StatusCode status =
      ReadPcfFontBytes(again, written.bytes.data(), written.bytes.size(), layout.bitOrder,
                       layout.byteOrder, layout.glyphPad, layout.scanUnit, &error);
  if (status != StatusSuccess)
    std::fprintf(stderr, "written PCF refused: %s\n", error.reason.c_str());
  Check(status == StatusSuccess, "a written PCF reads back");
  CheckSameGlyphs(font, again);
}

// The image's pixels in BDF rows, so that images of two layouts compare byte for byte.
std::vector<uint8_t> PixelRows(const Glyph& glyph, const GlyphFormat& layout) {
  const CharMetrics& m = glyph.glyphMetrics;
  // Bearings and heights are signed: a left bearing of -1 and a right bearing of 7 give width 8,
  // and ascent 14 with descent 2 gives 16 rows.
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t rows = int32_t{m.ascent} + m.descent;
  std::vector<uint8_t> pixels(static_cast<size_t>(GlyphImageBytes(m, 1)));
  // A glyph without pixels returns before the bitmap check, so it may have a null image.
  if (pixels.empty()) return pixels;
  Check(glyph.bitmap != nullptr, "a glyph with pixels has an image");
  RelayoutGlyphImage(glyph.bitmap, layout, pixels.data(), BdfRowFormat, width, rows);
  return pixels;
}

int64_t InkOf(const Glyph& glyph, const GlyphFormat& layout) {
  const CharMetrics& m = glyph.glyphMetrics;
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const std::vector<uint8_t> pixels = PixelRows(glyph, layout);
  if (pixels.empty()) return 0;
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  // Bits right of the width are not pixels, whatever the image holds there.
  const uint8_t lastMask = static_cast<uint8_t>(width % 8 != 0 ? 0xFF << (8 - width % 8) : 0xFF);
  int64_t ink = 0;
  for (size_t at = 0; at < pixels.size(); at += rowBytes) {
    for (size_t i = 0; i < rowBytes; ++i)
      ink += std::popcount(static_cast<uint8_t>(i + 1 == rowBytes ? pixels[at + i] & lastMask
                                                                    : pixels[at + i]));
  }
  return ink;
}

// The order matters: the data must exist before it is dereferenced, and the sizes must agree
// before the loops index both fonts with one counter.
void CheckSameGlyphs(const Font& expected, const Font& actual) {
  Check(expected.bitmapFont && actual.bitmapFont && expected.bitmapFont->extra &&
            actual.bitmapFont->extra,
        "both fonts have glyph data");
  const BitmapFont& a = *expected.bitmapFont;
  const BitmapFont& b = *actual.bitmapFont;
  Check(a.glyphs.size() == b.glyphs.size(), "the glyph count is kept");
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    // Prints both sets of metrics before the Check below aborts, since its message carries no
    // numbers.
    if (!(a.glyphs[i].glyphMetrics == b.glyphs[i].glyphMetrics)) {
      const CharMetrics& m = a.glyphs[i].glyphMetrics;
      const CharMetrics& n = b.glyphs[i].glyphMetrics;
      std::fprintf(stderr, "glyph %zu: metrics %d %d %d %d %d %u became %d %d %d %d %d %u\n", i,
                   m.leftBearing, m.rightBearing, m.advance, m.ascent, m.descent, m.attributes,
                   n.leftBearing, n.rightBearing, n.advance, n.ascent, n.descent, n.attributes);
    }
    Check(a.glyphs[i].glyphMetrics == b.glyphs[i].glyphMetrics, "every glyph keeps its metrics");
    Check(
        PixelRows(a.glyphs[i], expected.glyphFormat) == PixelRows(b.glyphs[i], actual.glyphFormat),
        "every glyph keeps its pixels");
  }
  Check(a.glyphInk == b.glyphInk, "the ink metrics are kept");
  Check(a.extra->names == b.extra->names, "the glyph names are kept");
  Check(a.extra->scalableWidths == b.extra->scalableWidths, "the scalable widths are kept");
  const FontInfo& ai = expected.fontInfo;
  const FontInfo& bi = actual.fontInfo;
  Check(ai.defaultChar == bi.defaultChar, "the default character is kept");
  Check(a.encodingTable.size() == b.encodingTable.size(), "the encoding rectangle is kept");
  // With no encoding table the row and column bounds describe nothing, so they are not compared.
  if (!a.encodingTable.empty()) {
    Check(ai.minColumn == bi.minColumn && ai.maxColumn == bi.maxColumn && ai.minRow == bi.minRow &&
              ai.maxRow == bi.maxRow,
          "the encoding rectangle is kept");
  }
  for (size_t i = 0; i < a.encodingTable.size(); ++i) {
    // The two fonts own separate glyphs, so pointers cannot be compared; glyph indexes can. -1
    // stands for a code without a glyph and must match too.
    const int32_t ia = a.encodingTable[i] ? GlyphIndex(a, a.encodingTable[i]) : -1;
    const int32_t ib = b.encodingTable[i] ? GlyphIndex(b, b.encodingTable[i]) : -1;
    Check(ia == ib, "every code keeps its glyph");
  }
  // Compares only the number of properties, not their names or values.
  Check(ai.propertyCount == bi.propertyCount, "the properties are kept");
}

// Unlike assert, this also works in builds with NDEBUG.
void Check(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

namespace {

// Removed with everything in it when the process ends.
struct Scratch {
  std::string path;
  ~Scratch() {
    // The error_code overload is used because an exception leaving a destructor would terminate
    // the process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchDirectory() {
  static const Scratch scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "norvane-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    // Returned as a temporary that is built directly in the static. A separate local copy would
    // run its destructor here and delete the new directory.
    return Scratch{pattern};
  }();
  return scratch.path;
}

// Removes the contents but keeps the directory, since ScratchDirectory goes on returning the same
// path.
void ClearScratchDirectory() {
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory())) {
    std::filesystem::remove_all(entry.path());
  }
}

// Opening truncates, so when one input uses a name twice the later content replaces the earlier.
void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(ScratchDirectory() + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(static_cast<bool>(out), "writing a scratch file");
}

}  // namespace fuzzsupport
