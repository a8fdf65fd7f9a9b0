/*
 * Builds fonts in memory, sends them through the PCF writer into a scratch file and takes the
 * written bytes apart again. ParsePcf adds the table of contents to the bytes, and DecodePcf walks
 * the listed tables with a Cursor, turning them into field values and raw bytes. Fields are read
 * in the byte order of the table's format word, so files of either order compare by value.
 */
#include "pcf/pcf_test_font.h"

#include <gtest/gtest.h>

#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"
#include "support/test_support.h"

namespace pcftest {

Font BuildFont(const GlyphFormat& format, const std::vector<GlyphPlan>& glyphs,
               const std::vector<PropertyPlan>& properties, bool withInk) {
  testsupport::FontPlan plan;
  plan.format = format;
  plan.glyphs = glyphs;
  plan.properties = properties;
  plan.defaultChar = 0xFFFF;
  plan.bounds = true;
  plan.ink = withInk;
  return testsupport::BuildFont(plan);
}

Font SmallFont(const GlyphFormat& format) {
  GlyphPlan g;
  g.metrics = {0, 3, 4, 2, 0, 0};
  // The row length follows the glyph pad, so the image is E0 40 at pad 1 and E0 00 00 00 40 00 00
  // 00 at pad 4.
  int32_t row = PaddedRowBytes(3, format.glyphPad);
  g.image.assign(static_cast<size_t>(2 * row), 0);
  g.image[0] = 0xE0;
  g.image[static_cast<size_t>(row)] = 0x40;
  g.name = std::string("g");
  g.code = 0x41;
  g.scalableWidth = 750;
  return BuildFont(format, {g}, {{"FONT", true, "A", 0}, {"PIXEL_SIZE", false, "", -1}});
}

WriteOutcome WriteToBytes(const Font& font) {
  testsupport::ScratchDir dir;
  std::string path = dir.File("out.pcf");
  WriteOutcome outcome;
  FontStreamPtr stream = CreateFontFile(path.c_str());
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return outcome;
  Failure failure;
  outcome.status = WritePcfFont(font, *stream, &failure);
  outcome.reason = failure.reason;
  // Closing must come before reading back, because a font that fits one output block is only
  // written out when the stream is closed.
  outcome.closeResult = CloseFontFile(std::move(stream));
  outcome.bytes = testsupport::ReadWholeFile(path);
  return outcome;
}

// The pointer leads into toc, so it holds only while this PcfFile lives and toc is unchanged.
const PcfTocEntry* PcfFile::Find(uint32_t type) const {
  for (const PcfTocEntry& e : toc) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

uint32_t PcfFile::Lsb32(uint32_t offset) const {
  if (offset + 4 > bytes.size()) {
    ADD_FAILURE() << "read past the end at " << offset;
    return 0;
  }
  return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
         uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

uint32_t PcfFile::U32(uint32_t offset, PcfFormat format) const {
  uint32_t v = Lsb32(offset);
  // Lsb32 joined the bytes lowest first, so 00 00 00 02 arrives as 0x02000000 and the swap makes
  // it 2.
  if (format & PcfByteOrderBit) v = __builtin_bswap32(v);
  return v;
}

uint32_t PcfFile::U16(uint32_t offset, PcfFormat format) const {
  if (offset + 2 > bytes.size()) {
    ADD_FAILURE() << "read past the end at " << offset;
    return 0;
  }
  return (format & PcfByteOrderBit) ? (uint32_t{bytes[offset]} << 8 | bytes[offset + 1])
                                    : (bytes[offset] | uint32_t{bytes[offset + 1]} << 8);
}

PcfFile ParsePcf(const std::vector<uint8_t>& bytes) {
  PcfFile file;
  file.bytes = bytes;
  if (bytes.size() < 8) {
    ADD_FAILURE() << "file of " << bytes.size() << " bytes";
    return file;
  }
  EXPECT_EQ(file.Lsb32(0), PcfMagic);
  uint32_t count = file.Lsb32(4);
  EXPECT_LE(count, 9u);
  // Testing the count first keeps 8 + 16 * count from wrapping.
  if (count > 9 || 8 + 16 * count > bytes.size()) return file;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 8 + 16 * i;
    file.toc.push_back(
        {file.Lsb32(at), file.Lsb32(at + 4), file.Lsb32(at + 8), file.Lsb32(at + 12)});
  }
  return file;
}

namespace {

struct Cursor {
  const PcfFile& file;
  PcfFormat format;
  uint32_t at;
  DecodedTable& out;
  void F32() {
    out.fields.push_back(static_cast<int32_t>(file.U32(at, format)));
    at += 4;
  }
  void F16() {
    // U16 does not extend the sign, so a bearing of -1 is recorded as 65535, unlike the signed
    // values of F32.
    out.fields.push_back(file.U16(at, format));
    at += 2;
  }
  void F8() {
    // No byte has the value -1, so it marks a field beyond the end of the file.
    out.fields.push_back(at < file.bytes.size() ? file.bytes[at] : -1);
    at += 1;
  }
  void Raw(uint32_t n) {
    for (uint32_t i = 0; i < n && at < file.bytes.size(); ++i) out.raw.push_back(file.bytes[at++]);
  }
  void Metrics(bool compressed) {
    // Compressed records have no attributes, and their values are kept with the 128 still added.
    if (compressed) {
      for (int i = 0; i < 5; ++i) F8();
    } else {
      for (int i = 0; i < 6; ++i) F16();
    }
  }
};

}  // namespace

std::vector<DecodedTable> DecodePcf(const PcfFile& file) {
  std::vector<DecodedTable> tables;
  for (const PcfTocEntry& e : file.toc) {
    DecodedTable t;
    t.type = e.type;
    t.format = e.format;
    EXPECT_EQ(file.Lsb32(e.offset), e.format) << "table " << e.type;
    Cursor c{file, e.format, e.offset + 4, t};
    const bool kind = (e.format & PcfFormatKindMask) != 0;
    switch (e.type) {
      case PcfProperties: {
        uint32_t n = file.U32(c.at, e.format);
        c.F32();
        for (uint32_t i = 0; i < n; ++i) {
          c.F32();
          c.F8();
          c.F32();
        }
        // Records take 9 bytes, so n of them pass a multiple of 4 by n % 4: two make 18 bytes, and
        // 2 bytes of padding are skipped.
        c.at += (4 - n % 4) % 4;
        uint32_t pool = file.U32(c.at, e.format);
        c.F32();
        c.Raw(pool);
        break;
      }
      case PcfAccelerators:
      case PcfBdfAccelerators:
        for (int i = 0; i < 8; ++i) c.F8();
        c.F32();
        c.F32();
        c.F32();
        // Two more records hold the ink bounds when the kind bit is set. The zeros that fill the
        // table to its declared size are not decoded.
        for (int i = 0; i < (kind ? 4 : 2); ++i) c.Metrics(false);
        break;
      case PcfMetrics:
      case PcfInkMetrics: {
        uint32_t n = kind ? file.U16(c.at, e.format) : file.U32(c.at, e.format);
        if (kind)
          c.F16();
        else
          c.F32();
        for (uint32_t i = 0; i < n; ++i) c.Metrics(kind);
        break;
      }
      case PcfBitmaps: {
        uint32_t n = file.U32(c.at, e.format);
        c.F32();
        for (uint32_t i = 0; i < n + 4; ++i) c.F32();
        // The cursor now stands just after the four totals, so 16 back is the first of them; pad
        // bits of 2 pick the third, the total for pad 4.
        uint32_t total = file.U32(c.at - 16 + 4 * (e.format & PcfGlyphPadMask), e.format);
        c.Raw(total);
        break;
      }
      case PcfBdfEncodings: {
        uint32_t cols = file.U16(c.at + 2, e.format) - file.U16(c.at, e.format) + 1;
        uint32_t rows = file.U16(c.at + 6, e.format) - file.U16(c.at + 4, e.format) + 1;
        for (int i = 0; i < 5; ++i) c.F16();
        // For the empty rectangle 256..0 both sides come out as -255 in unsigned arithmetic, and
        // their product wraps to 65025 cells. The limit on i stops a damaged rectangle from
        // looping for billions of steps.
        for (uint32_t i = 0, n = rows * cols; i < n && i <= 0x10000; ++i) c.F16();
        break;
      }
      case PcfSwidths: {
        uint32_t n = file.U32(c.at, e.format);
        for (uint32_t i = 0; i <= n; ++i) c.F32();
        break;
      }
      case PcfGlyphNames: {
        uint32_t n = file.U32(c.at, e.format);
        for (uint32_t i = 0; i <= n; ++i) c.F32();
        uint32_t pool = file.U32(c.at, e.format);
        c.F32();
        c.Raw(pool);
        break;
      }
      default:
        ADD_FAILURE() << "unknown table type " << e.type;
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

}  // namespace pcftest
