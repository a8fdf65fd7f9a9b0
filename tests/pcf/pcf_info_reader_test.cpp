// The font information of PCF files written by our writer, read back; damaged, cut and
// misplaced files refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bdf/bdf_text.h"
#include "font/font_info_expect.h"
#include "pcf/pcf_info_reader.h"
#include "pcf/pcf_test_font.h"
#include "platform/font_stream.h"
#include "support/test_support.h"

using namespace pcftest;

namespace {

// Glyphs of different boxes; an unencoded glyph larger than the rest, so the information
// over all glyphs differs from that over the encoded ones; codes 0x41 and 0x142 leave two
// codes of the rectangle without a glyph.
bdftext::Font ProportionalText() {
  bdftext::Font f;
  f.properties = {"FONT_ASCENT 6", "FONT_DESCENT 2", "DEFAULT_CHAR 65", "FOUNDRY \"Test\""};
  // Codes 65 and 322 are 0x41 and 0x142, so the rectangle has columns 0x41..0x42 and rows 0..1:
  // four codes, of which 0x42 and 0x141 have no glyph. A box is width, height, x and y offset;
  // that of the unencoded glyph reaches from -1 to 11 across, and from 7 above to 2 below the
  // baseline.
  f.glyphs = {
      bdftext::Glyph("A", "65", "3 2 0 0", {"E0", "40"}, "4 0"),
      bdftext::Glyph("wide", "-1", "12 9 -1 -2", std::vector<std::string>(9, "FFF0"), "12 0"),
      bdftext::Glyph("B", "322", "5 6 1 -1", std::vector<std::string>(6, "F8"), "7 0")};
  return f;
}

// Every glyph alike, so the font has ink metrics (nine tables, ink bounds) and every code
// of its rectangle has a glyph.
bdftext::Font UniformText() {
  bdftext::Font f;
  // A is blank and B has ink in two pixels of its third and fourth rows, so the ink bounds differ
  // from the 6 by 8 cell that both share.
  f.glyphs = {bdftext::Glyph("A", "65", "6 8 0 -2", std::vector<std::string>(8, "00"), "6 0"),
              bdftext::Glyph("B", "66", "6 8 0 -2",
                             {"00", "00", "30", "30", "00", "00", "00", "00"}, "6 0")};
  return f;
}

bdftext::Font UnencodedText() {
  bdftext::Font f;
  // Code -1 means unencoded, so there is no code to span a rectangle.
  f.glyphs = {bdftext::Glyph("A", "-1", "3 2 0 0", {"E0", "40"})};
  return f;
}

// Bit order, byte order, glyph pad and scan unit. Entries 0 and 1 differ in byte order, so tests
// that take just these two still cover both orders.
const GlyphFormat Layouts[] = {
    {HighBitFirst, HighByteFirst, 1, 1},
    {LowBitFirst, LowByteFirst, 4, 2},
    {HighBitFirst, LowByteFirst, 8, 4},
    {LowBitFirst, HighByteFirst, 2, 1},
};

// Keeps the font as read from BDF beside its PCF bytes, so that what the PCF reader returns can be
// compared with its source.
struct Written {
  bdftext::ReadResult bdf;
  std::vector<uint8_t> pcf;
};

Written Write(const bdftext::Font& text, const GlyphFormat& layout) {
  Written w;
  w.bdf = bdftext::Read(text.Text(), layout);
  // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
  EXPECT_EQ(w.bdf.status, StatusSuccess) << w.bdf.error.reason;
  WriteOutcome out = WriteToBytes(w.bdf.font);
  EXPECT_EQ(out.status, StatusSuccess) << out.reason;
  w.pcf = std::move(out.bytes);
  return w;
}

StatusCode ReadInfo(const std::vector<uint8_t>& bytes, FontInfo& info) {
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  return ReadPcfFontInformation(info, *stream);
}

// The default format writes low byte first, as the header, the table of contents and a table's
// format word need; other fields inside a table must be given that table's format. A position
// outside the file makes at() throw instead of writing past the end.
void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v, PcfFormat format = 0) {
  for (uint32_t i = 0; i < 4; ++i) {
    // For 0x01020304 an MSB table gets 01 02 03 04, another one 04 03 02 01.
    const uint32_t shift = (format & PcfByteOrderBit) ? 24 - 8 * i : 8 * i;
    b.at(at + i) = static_cast<uint8_t>(v >> shift);
  }
}

void Put16(std::vector<uint8_t>& b, uint32_t at, uint32_t v, PcfFormat format) {
  const bool msb = (format & PcfByteOrderBit) != 0;
  b.at(at) = static_cast<uint8_t>(msb ? v >> 8 : v);
  b.at(at + 1) = static_cast<uint8_t>(msb ? v : v >> 8);
}

// Table-of-contents entry i begins at 8 + 16 i: type, format, size, offset.
uint32_t TocField(const PcfFile& f, uint32_t type, uint32_t field) {
  for (size_t i = 0; i < f.toc.size(); ++i) {
    // Field 3 of entry 2, for example, lies at 8 + 32 + 12 = 52.
    if (f.toc[i].type == type) return static_cast<uint32_t>(8 + 16 * i + 4 * field);
  }
  ADD_FAILURE() << "no table " << type;
  return 0;
}

}  // namespace

TEST(PcfInfoReader, ReadsBackTheInformationWrittenInEveryLayout) {
  struct Case {
    const char* name;
    bdftext::Font text;
  };
  const Case cases[] = {{"proportional", ProportionalText()}, {"uniform", UniformText()}};
  for (const Case& c : cases) {
    for (const GlyphFormat& layout : Layouts) {
      SCOPED_TRACE(std::string(c.name) + " pad " + std::to_string(layout.glyphPad) + " unit " +
                   std::to_string(layout.scanUnit) + (layout.byteOrder ? " MSByte" : " LSByte"));
      Written w = Write(c.text, layout);
      const FontInfo& want = w.bdf.font.fontInfo;
      FontInfo got;
      ASSERT_EQ(ReadInfo(w.pcf, got), StatusSuccess);
      ExpectSameFontInfo(got, want);
      EXPECT_EQ(bdftext::StringProperty(w.bdf.font, "FONT"), "-test-font");
    }
  }
  // What the fonts are, so the comparison above is not between two empty records.
  Written proportional = Write(ProportionalText(), Layouts[0]);
  const FontInfo& p = proportional.bdf.font.fontInfo;
  EXPECT_FALSE(p.allEncoded);
  EXPECT_FALSE(p.hasInkMetrics);
  EXPECT_EQ(p.defaultChar, 65);
  EXPECT_EQ(p.minRow, 0);
  EXPECT_EQ(p.maxRow, 1);
  // Code 0x142 splits into row 1 and column 0x42.
  EXPECT_EQ(p.maxColumn, 0x42);
  Written uniform = Write(UniformText(), Layouts[1]);
  EXPECT_TRUE(uniform.bdf.font.fontInfo.allEncoded);
  EXPECT_TRUE(uniform.bdf.font.fontInfo.hasInkMetrics);
  EXPECT_NE(uniform.bdf.font.fontInfo.inkMinMetrics, uniform.bdf.font.fontInfo.minMetrics);
}

TEST(PcfInfoReader, WithoutBdfAcceleratorsTheAcceleratorTableIsRead) {
  for (const GlyphFormat& layout : {Layouts[0], Layouts[1]}) {
    Written w = Write(ProportionalText(), layout);
    PcfFile f = ParsePcf(w.pcf);
    Put32(w.pcf, TocField(f, PcfBdfAccelerators, 0), 0x200);  // a type nobody reads
    FontInfo got;
    ASSERT_EQ(ReadInfo(w.pcf, got), StatusSuccess);
    // The unencoded glyph counts here: it raises the greatest right bearing to 11, against 6 among
    // the encoded glyphs, so the two records can be told apart.
    const FontInfo& all = w.bdf.font.bitmapFont->extra->allGlyphInfo;
    EXPECT_EQ(got.minMetrics, all.minMetrics);
    EXPECT_EQ(got.maxMetrics, all.maxMetrics);
    EXPECT_NE(got.maxMetrics, w.bdf.font.fontInfo.maxMetrics);
    EXPECT_EQ(got.greatestOverlap, all.greatestOverlap);
    EXPECT_EQ(got.defaultChar, 65);

    // The same table with ink bounds is read with them (here the zeros after it).
    const PcfTocEntry* accel = f.Find(PcfAccelerators);
    // Changes the format word at the start of the table, low byte first in both layouts, and
    // leaves the entry in the table of contents alone. The reader must go by the word in the
    // table: without the flag the ink bounds would be copies of the plain ones, not zeros.
    Put32(w.pcf, accel->offset, accel->format | PcfAccelWithInkBounds);
    ASSERT_EQ(ReadInfo(w.pcf, got), StatusSuccess);
    EXPECT_EQ(got.minMetrics, all.minMetrics);
    EXPECT_EQ(got.inkMinMetrics, CharMetrics{});
    EXPECT_EQ(got.inkMaxMetrics, CharMetrics{});
  }
}

TEST(PcfInfoReader, AFontWithoutEncodedGlyphsHasTheWholeEmptyRectangle) {
  Written w = Write(UnencodedText(), Layouts[2]);
  FontInfo got;
  ASSERT_EQ(ReadInfo(w.pcf, got), StatusSuccess);
  // The empty rectangle runs backwards, from 256 to 0. Each side counts 0 - 256 + 1 = -255, and
  // the product of the two is the 65025 entries.
  EXPECT_EQ(got.minColumn, 256);
  EXPECT_EQ(got.maxColumn, 0);
  EXPECT_EQ(got.minRow, 256);
  EXPECT_EQ(got.maxRow, 0);
  EXPECT_FALSE(got.allEncoded);  // 65025 entries, all without a glyph
  // One index short of the 65025 is a table too small for its rectangle.
  PcfFile f = ParsePcf(w.pcf);
  const PcfTocEntry* enc = f.Find(PcfBdfEncodings);
  // The format and five 16-bit values take 14 bytes, so a full table has 14 + 130050 = 130064,
  // already a multiple of 4. This size says 130062.
  Put32(w.pcf, TocField(f, PcfBdfEncodings, 2), 14 + 2 * 65024);
  EXPECT_EQ(enc->size, Pad4(14 + 2 * 65025));
  EXPECT_EQ(ReadInfo(w.pcf, got), StatusFailure);
}

TEST(PcfInfoReader, EveryCutShortFileIsRefused) {
  for (const GlyphFormat& layout : {Layouts[0], Layouts[1]}) {
    for (const bdftext::Font& text : {ProportionalText(), UniformText()}) {
      const std::vector<uint8_t> whole = Write(text, layout).pcf;
      FontInfo got;
      // The uncut file must read, or the failures below would prove nothing about the cut.
      ASSERT_EQ(ReadInfo(whole, got), StatusSuccess);
      for (size_t n = 0; n < whole.size(); ++n) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
        FontInfo info;
        // A recognisable value: a failed read must leave the caller's record as it was.
        info.propertyCount = 7;
        ASSERT_EQ(ReadInfo(cut, info), StatusFailure) << "cut at " << n << " of " << whole.size();
        EXPECT_EQ(info.propertyCount, 7);  // untouched
      }
    }
  }
}

TEST(PcfInfoReader, DamagedCountsOffsetsRectanglesAndTablesAreRefused) {
  using Damage = std::function<void(std::vector<uint8_t>&, const PcfFile&)>;
  // The cases give table types as numbers: 1 properties, 2 accelerators, 32 BDF encodings, 256 BDF
  // accelerators.
  auto at = [](const PcfFile& f, uint32_t type) { return f.Find(type)->offset; };
  auto fmt = [](const PcfFile& f, uint32_t type) { return f.Find(type)->format; };
  // The properties table: format, count, n records of 9 bytes, zeros to a multiple of 4,
  // pool size, pool. FOUNDRY has a string value.
  const FontInfo& written = Write(ProportionalText(), Layouts[0]).bdf.font.fontInfo;
  // The reference written is bound to a member of a temporary, which keeps the whole Written alive
  // to the end of the test.
  const uint32_t n = static_cast<uint32_t>(written.propertyCount);
  // Counted from the start of the table: with 3 records 8 + 27 = 35, rounded up to 36.
  const uint32_t poolSizeAt = Pad4(8 + 9 * n);
  // The value n means not found; the assertion after the loop then stops the test before a case
  // computes a position from it.
  uint32_t foundry = n;
  for (uint32_t i = 0; i < n; ++i) {
    if (AtomName(written.properties[i].nameAtom) == std::string("FOUNDRY")) foundry = i;
  }
  ASSERT_LT(foundry, n);
  // Each case changes one field of a good file. A table count of 0x10000000 at 16 bytes per entry
  // makes 2^32, which is 0 in 32 bits. In the encodings the last column is at 6 and the last row
  // at 10: raising the last row from 1 to 2 asks for 2 * 3 = 6 indices, 14 + 12 = 26 bytes, where
  // the padded table has 24. The declared size 20 is below the 22 bytes that four indices need.
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"magic", [](auto& b, auto&) { b[3] = 0x71; }},
      {"negative table count", [](auto& b, auto&) { Put32(b, 4, 0x80000000); }},
      {"table count past 32 bits", [](auto& b, auto&) { Put32(b, 4, 0x10000000); }},
      {"table count past the file", [](auto& b, auto&) { Put32(b, 4, 1000); }},
      {"properties inside the contents", [](auto& b, auto& f) { Put32(b, TocField(f, 1, 3), 8); }},
      {"properties missing", [](auto& b, auto& f) { Put32(b, TocField(f, 1, 0), 0x400); }},
      {"properties of another kind",
       [&](auto& b, auto& f) { Put32(b, at(f, 1), fmt(f, 1) | PcfCompressedMetrics); }},
      {"negative property count",
       [&](auto& b, auto& f) { Put32(b, at(f, 1) + 4, 0xFFFFFFFF, fmt(f, 1)); }},
      {"property count past the file",
       [&](auto& b, auto& f) { Put32(b, at(f, 1) + 4, 0x1000000, fmt(f, 1)); }},
      {"name offset at the pool's end",
       [&](auto& b, auto& f) {
         // Valid offsets end at the pool size less one, so the size itself is the first one
         // outside.
         Put32(b, at(f, 1) + 8, f.U32(at(f, 1) + poolSizeAt, fmt(f, 1)), fmt(f, 1));
       }},
      {"string value offset past the pool",
       [&](auto& b, auto& f) { Put32(b, at(f, 1) + 8 + foundry * 9 + 5, 0x7FFFFFF0, fmt(f, 1)); }},
      {"pool without its last NUL",
       [&](auto& b, auto& f) {
         // One byte less leaves out the zero that ends the last string.
         Put32(b, at(f, 1) + poolSizeAt, f.U32(at(f, 1) + poolSizeAt, fmt(f, 1)) - 1, fmt(f, 1));
       }},
      {"pool past the file",
       [&](auto& b, auto& f) {
         // The pool starts well inside the file, so a pool as long as the whole file must run past
         // its end.
         Put32(b, at(f, 1) + poolSizeAt, static_cast<uint32_t>(b.size()), fmt(f, 1));
       }},
      {"encodings missing", [](auto& b, auto& f) { Put32(b, TocField(f, 32, 0), 0x400); }},
      {"encodings of another kind",
       [&](auto& b, auto& f) { Put32(b, at(f, 32), fmt(f, 32) | 0x100); }},
      {"rectangle turned inside out",  // columns 0x41..0x3F
       [&](auto& b, auto& f) { Put16(b, at(f, 32) + 6, 0x3F, fmt(f, 32)); }},
      {"rectangle larger than the table",
       [&](auto& b, auto& f) { Put16(b, at(f, 32) + 10, 2, fmt(f, 32)); }},
      {"declared size of the encodings too small",
       [](auto& b, auto& f) { Put32(b, TocField(f, 32, 2), 20); }},
      {"BDF accelerators before the encodings",
       [&](auto& b, auto& f) { Put32(b, TocField(f, 256, 3), at(f, 2)); }},
      {"BDF accelerators past the end",
       [&](auto& b, auto& f) { Put32(b, TocField(f, 256, 3), 0xFFFFFFF0); }},
      {"accelerators of an unknown kind",
       [&](auto& b, auto& f) { Put32(b, at(f, 256), fmt(f, 256) | 0x200); }},
      {"ink bounds past the end of the file",
       [&](auto& b, auto& f) { Put32(b, at(f, 256), fmt(f, 256) | PcfAccelWithInkBounds); }},
  };
  for (const GlyphFormat& layout : {Layouts[0], Layouts[1]}) {
    const Written w = Write(ProportionalText(), layout);
    const PcfFile f = ParsePcf(w.pcf);
    // The positions in the cases rest on n, which came from the first layout, so this file must
    // have as many properties.
    ASSERT_EQ(f.U32(f.Find(1)->offset + 4, f.Find(1)->format), n);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (layout.byteOrder ? ", MSByte" : ", LSByte"));
      std::vector<uint8_t> bytes = w.pcf;
      c.damage(bytes, f);
      // Catches a case that writes the value already there and so damages nothing.
      ASSERT_NE(bytes, w.pcf);
      FontInfo got;
      EXPECT_EQ(ReadInfo(bytes, got), StatusFailure);
      EXPECT_TRUE(got.properties.empty());
    }
  }
}

TEST(PcfInfoReader, ReadsCompressAndGzipFilesThroughOpenFontFile) {
  testsupport::ScratchDir dir;
  const Written w = Write(ProportionalText(), Layouts[3]);
  const std::string plain = dir.File("f.pcf");
  testsupport::WriteWholeFile(plain, w.pcf);
  std::vector<std::string> files = {plain};
  for (const char* tool : {"compress", "gzip"}) {
    if (!testsupport::HaveProgram(tool)) {
      // A missing tool counts as a failure, so a run cannot pass without having read that format;
      // the other tool is still tried.
      ADD_FAILURE() << tool << " is not installed";
      continue;
    }
    const std::string packed = plain + (tool[0] == 'c' ? ".Z" : ".gz");
    ASSERT_EQ(testsupport::RunCommand(std::string(tool) + " -c " + plain + " > " + packed), 0);
    // Shows that the tool really packed the data and did not just copy it.
    ASSERT_NE(testsupport::ReadWholeFile(packed), w.pcf);
    files.push_back(packed);
    // Cut in the middle of the packed data: the decoded stream ends early.
    std::vector<uint8_t> bytes = testsupport::ReadWholeFile(packed);
    bytes.resize(bytes.size() / 2);
    testsupport::WriteWholeFile(packed + ".cut", bytes);
    FontStreamPtr stream = OpenFontFile((packed + ".cut").c_str());
    // Opening works even for a cut file; the missing end shows up while reading.
    ASSERT_NE(stream, nullptr);
    FontInfo info;
    EXPECT_EQ(ReadPcfFontInformation(info, *stream), StatusFailure) << packed;
  }
  // The plain file and the packed ones must all give the information of the BDF text they came
  // from.
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    FontStreamPtr stream = OpenFontFile(name.c_str());
    ASSERT_NE(stream, nullptr);
    FontInfo got;
    ASSERT_EQ(ReadPcfFontInformation(got, *stream), StatusSuccess);
    ExpectSameFontInfo(got, w.bdf.font.fontInfo);
  }
}
