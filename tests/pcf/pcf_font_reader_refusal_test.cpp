// The PCF reader on truncated and damaged files: every refusal names its reason, and
// nothing it reads takes it outside the file.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "bdf/bdf_writer.h"
#include "pcf/pcf_read_support.h"
#include "pcf/pcf_test_font.h"

namespace {

using pcfread::ReadPcf;

const GlyphFormat Layout{HighBitFirst, HighByteFirst, 2, 2};

// A PCF file to damage in place, its fields found through its table of contents.
struct Damage {
  std::vector<uint8_t> bytes;
  // Parsed before any damage, so the helpers find tables where the intact file has them even after
  // an entry was overwritten. It must stay declared after bytes: the constructor parses the
  // member, since b has been moved from by then.
  pcftest::PcfFile file;

  explicit Damage(std::vector<uint8_t> b) : bytes(std::move(b)), file(pcftest::ParsePcf(bytes)) {}

  // A missing type is recorded as a failure and the first entry stands in, so the test can go on;
  // the table of contents must not be empty.
  const PcfTocEntry& Table(uint32_t type) const {
    const PcfTocEntry* e = file.Find(type);
    EXPECT_NE(e, nullptr) << "no table of type " << type;
    return e != nullptr ? *e : file.toc.front();
  }
  // The position of the entry itself, not of its table: 8 bytes of file header, then 16 bytes per
  // entry, so the third entry is at 40. In an entry the type is at offset 0 and the table's offset
  // at 12.
  size_t EntryAt(uint32_t type) const {
    for (size_t t = 0; t < file.toc.size(); ++t) {
      if (file.toc[t].type == type) return 8 + 16 * t;
    }
    ADD_FAILURE() << "no table of type " << type;
    return 8;
  }
  // A field of the table at offset from its start, in the table's byte order.
  void Put32(uint32_t type, uint32_t at, uint32_t value) {
    Put(Table(type).offset + at, value, 4, Table(type).format);
  }
  void Put16(uint32_t type, uint32_t at, uint32_t value) {
    Put(Table(type).offset + at, value, 2, Table(type).format);
  }
  uint32_t Get32(uint32_t type, uint32_t at) const {
    return file.U32(Table(type).offset + at, Table(type).format);
  }
  // For the file header and the table of contents, which are least significant byte first whatever
  // the tables use; format 0 has the byte order bit clear.
  void PutLsb32(size_t at, uint32_t value) { Put(at, value, 4, 0); }

  // Writes 0x0104 as 01 04 when the format has the byte order bit, else as 04 01. The at() call
  // throws if a case aims beyond the file.
  void Put(size_t at, uint32_t value, int width, PcfFormat format) {
    for (int i = 0; i < width; ++i) {
      const int shift = (format & PcfByteOrderBit) ? 8 * (width - 1 - i) : 8 * i;
      bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> shift);
    }
  }
  // The count follows the table's 4-byte format word; then comes a 4-byte image offset per glyph,
  // so with 95 glyphs the image sizes start at 388.
  uint32_t GlyphCount() const { return Get32(PcfBitmaps, 4); }
  // Where the bitmaps table's four image sizes start.
  uint32_t ImageSizesAt() const { return 8 + 4 * GlyphCount(); }
};

std::vector<uint8_t> Sample(size_t index) {
  return pcfread::SamplePcf(fontfiles::SampleFonts()[index], Layout);
}

// The reason need only contain the given text, but the font must come back empty, with neither
// glyphs nor properties left from the tables read before the failure.
void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& reason) {
  pcfread::PcfRead read = ReadPcf(bytes, Layout);
  EXPECT_EQ(read.status, StatusFailure);
  EXPECT_NE(read.reason.find(reason), std::string::npos) << "reason: " << read.reason;
  EXPECT_EQ(read.font.bitmapFont, nullptr);
  EXPECT_EQ(read.font.fontInfo.propertyCount, 0);
  EXPECT_TRUE(read.font.fontInfo.properties.empty());
}

TEST(PcfFontReaderRefusal, DamagedFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    size_t font;  // 0: the 6x12 terminal font (with ink metrics), 1: the proportional sans
    std::function<void(Damage&)> damage;
    const char* reason;
  };
  // Offsets count from a table's start, format word included. The encodings table has first and
  // last column at 4 and 6, first and last row at 8 and 10, and glyph indices from 14. Last row
  // 200 with columns 0x20 to 0x7E thus asks for 201 * 95 = 19095 indices. In the 5-byte metrics,
  // records start at 6 and hold values raised by 128, so a zero in byte 1 of glyph 3 is a right
  // bearing of -128, left of its left bearing.
  const std::vector<Case> cases = {
      {"wrong magic", 1, [](Damage& d) { d.bytes[0] = 0; }, "not a PCF file"},
      {"empty file", 1, [](Damage& d) { d.bytes.clear(); }, "not a PCF file"},
      {"huge table count", 1, [](Damage& d) { d.PutLsb32(4, 0x0FFFFFFF); },
       "table of contents runs past"},
      {"table inside the table of contents", 1,
       [](Damage& d) { d.PutLsb32(d.EntryAt(PcfMetrics) + 12, 40); },
       "metrics table (type 4, offset 40) overlaps the table of contents"},
      {"table beyond the end", 1,
       [](Damage& d) {
         // An offset equal to the file's size is the first one with no byte behind it.
         d.PutLsb32(d.EntryAt(PcfBdfEncodings) + 12, static_cast<uint32_t>(d.bytes.size()));
       },
       "lies outside the file of"},
      {"bitmaps count", 1, [](Damage& d) { d.Put32(PcfBitmaps, 4, 96); },
       "the bitmaps table holds 96 glyphs, the metrics table 95"},
      {"scalable widths count", 1, [](Damage& d) { d.Put32(PcfSwidths, 4, 94); },
       "the scalable widths table holds 94 glyphs, the metrics table 95"},
      {"glyph names count", 1, [](Damage& d) { d.Put32(PcfGlyphNames, 4, 1); },
       "the glyph names table holds 1 glyphs"},
      {"ink metrics count", 0, [](Damage& d) { d.Put16(PcfInkMetrics, 4, 94); },
       "the ink metrics table holds 94 glyphs, the metrics table 95"},
      {"image offset outside the data", 1,
       [](Damage& d) { d.Put32(PcfBitmaps, 8 + 4 * 1, 0xFFFFFFF0); },
       "the image of glyph 1 (offset 4294967280"},
      {"image running over the data's end", 1,
       [](Damage& d) {
         // Glyph 94 is the last of 95. Its image now starts exactly where the data for the 2-byte
         // row padding of Layout ends; that size is the second of the four, hence the + 4.
         d.Put32(PcfBitmaps, 8 + 4 * 94, d.Get32(PcfBitmaps, d.ImageSizesAt() + 4));
       },
       "the image of glyph 94"},
      {"bitmap data larger than the table", 1,
       [](Damage& d) { d.Put32(PcfBitmaps, d.ImageSizesAt() + 4, 0x7FFFFFFF); },
       "the bitmaps table ends before its 2147483647 bytes of image data"},
      {"images larger than the bitmap data", 1,
       [](Damage& d) {
         // With each offset at 0 no image starts outside the data, so what is left to refuse is
         // the total size of the images against the 100 bytes stated.
         for (uint32_t i = 0; i < 95; ++i) d.Put32(PcfBitmaps, 8 + 4 * i, 0);
         d.Put32(PcfBitmaps, d.ImageSizesAt() + 4, 100);
       },
       "more than the bitmap data of 100"},
      {"unknown scan unit", 1, [](Damage& d) { d.bytes[d.Table(PcfBitmaps).offset] |= 0x30; },
       "unknown scan unit"},
      {"unknown metrics format", 1,
       [](Damage& d) { d.bytes[d.Table(PcfMetrics).offset + 1] = 0x02; },
       "the metrics table has the unknown format 0x2"},
      {"metrics count beyond the table", 1, [](Damage& d) { d.Put16(PcfMetrics, 4, 0xFFFF); },
       "the metrics table ends before its 65535 records"},
      {"negative box", 1,
       [](Damage& d) { d.bytes[d.Table(PcfMetrics).offset + 6 + 5 * 3 + 1] = 0; },
       "glyph 3 has a box of negative size"},
      {"encoding of a glyph beyond the font", 1,
       [](Damage& d) { d.Put16(PcfBdfEncodings, 14, 500); },
       "code 0x20 is encoded as glyph 500 of a font of 95"},
      {"rectangle beyond column 255", 1, [](Damage& d) { d.Put16(PcfBdfEncodings, 6, 300); },
       "beyond row or column 255"},
      {"inside-out rectangle", 1, [](Damage& d) { d.Put16(PcfBdfEncodings, 4, 0x80); },
       "inside out"},
      {"rectangle larger than its indices", 1, [](Damage& d) { d.Put16(PcfBdfEncodings, 10, 200); },
       "the encodings table ends before its 19095 glyph indices"},
      {"property name outside the pool", 1, [](Damage& d) { d.Put32(PcfProperties, 8, 0xFFFF); },
       "points outside its string pool"},
      {"property pool beyond the table", 1,
       [](Damage& d) {
         const uint32_t n = d.Get32(PcfProperties, 4);
         // The pool size follows the 9-byte property records, padded to a multiple of 4: three
         // properties take 27 bytes, padded to 28, which puts the size at 36.
         d.Put32(PcfProperties, 8 + (9 * n + 3) / 4 * 4, 0x7FFFFFFF);
       },
       "the properties table runs past its end"},
      {"glyph name outside the pool", 1, [](Damage& d) { d.Put32(PcfGlyphNames, 8, 0x00FFFFFF); },
       "the name of glyph 0 lies outside the name pool"},
      {"glyph name pool beyond the table", 1,
       [](Damage& d) { d.Put32(PcfGlyphNames, 8 + 4 * 95, 0x7FFFFFFF); },
       "the glyph names table ends before its name pool"},
      {"no metrics table", 1, [](Damage& d) { d.PutLsb32(d.EntryAt(PcfMetrics), 0x4000); },
       "the file has no metrics table"},
      {"no accelerators", 1,
       [](Damage& d) {
         // Giving the entries types the reader does not know hides the tables without moving
         // anything. Both go, as the refusal expected is for a file with neither.
         d.PutLsb32(d.EntryAt(PcfAccelerators), 0x4000);
         d.PutLsb32(d.EntryAt(PcfBdfAccelerators), 0x8000);
       },
       "the file has no accelerators table"},
      {"accelerators cut short", 1,
       [](Damage& d) { d.bytes.resize(d.Table(PcfBdfAccelerators).offset + 30); },
       "the BDF accelerators table runs past its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Damage d(Sample(c.font));
    // The undamaged sample must read first, so that the refusal can only come from the damage.
    // Each case builds its own sample because the damage is done in place.
    ASSERT_EQ(ReadPcf(d.bytes, Layout).status, StatusSuccess);
    c.damage(d);
    ExpectRefused(d.bytes, c.reason);
  }
}

// A file cut anywhere is refused: every table up to the last one's contents is needed.
TEST(PcfFontReaderRefusal, EveryTruncationIsRefused) {
  for (size_t font : {size_t{0}, size_t{1}}) {
    const std::vector<uint8_t> whole = Sample(font);
    for (size_t size = 0; size < whole.size(); ++size) {
      // The cut is a vector of its own rather than a shorter length over the whole file, so a
      // sanitizer can notice a read past its end.
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
      pcfread::PcfRead read = ReadPcf(cut, Layout);
      // Asserts rather than expects, as one fault could otherwise repeat for thousands of sizes.
      ASSERT_EQ(read.status, StatusFailure)
          << "file cut to " << size << " of " << whole.size() << " bytes";
      ASSERT_FALSE(read.reason.empty());
      ASSERT_EQ(read.font.bitmapFont, nullptr);
    }
  }
}

// Random damage either reads or is refused with a reason; what reads is a font the
// writers can take (the sanitizer build shows that nothing reads or writes astray).
TEST(PcfFontReaderRefusal, RandomDamageNeverLeadsOutsideTheFile) {
  // The fixed seed repeats the same damage on each run with the same standard library, so a
  // failing round can be found again.
  std::mt19937 random(20240611);
  for (size_t font : {size_t{0}, size_t{1}}) {
    const std::vector<uint8_t> whole = Sample(font);
    // Both ends of the range are included, hence the - 1.
    std::uniform_int_distribution<size_t> where(0, whole.size() - 1);
    std::uniform_int_distribution<int> what(0, 255), howMany(1, 4);
    int read = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
      std::vector<uint8_t> bytes = whole;
      // One to four bytes are overwritten. A round may hit one place twice or put back the value
      // already there, so it can leave the file intact.
      for (int k = howMany(random); k > 0; --k)
        bytes[where(random)] = static_cast<uint8_t>(what(random));
      pcfread::PcfRead result = ReadPcf(bytes, Layout);
      if (result.status != StatusSuccess) {
        ASSERT_FALSE(result.reason.empty());
        ++refused;
        continue;
      }
      ++read;
      pcftest::WriteOutcome pcf = pcftest::WriteToBytes(result.font);
      fontfiles::Written bdf = fontfiles::WriteToBytes(result.font, WriteBdfFont);
      // A writer may still refuse what was read, for instance because of odd values, but then it
      // has to say why.
      EXPECT_TRUE(pcf.status == StatusSuccess || !pcf.reason.empty());
      EXPECT_TRUE(bdf.status == StatusSuccess || !bdf.reason.empty());
    }
    // Both outcomes must occur for each font; if all rounds went one way, the other half of the
    // loop would have checked nothing.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
  }
}

TEST(PcfFontReaderRefusal, UnknownLayoutIsRefused) {
  const std::vector<uint8_t> bytes = Sample(1);
  // The file is intact and each layout has one field out of range: the third is 3, the fourth 8,
  // or the first 2. The reason is compared whole, so a complaint about the file would not pass.
  for (const GlyphFormat& layout :
       {GlyphFormat{HighBitFirst, HighByteFirst, 3, 1},
        GlyphFormat{HighBitFirst, HighByteFirst, 1, 8}, GlyphFormat{2, HighByteFirst, 1, 1}}) {
    pcfread::PcfRead read = ReadPcf(bytes, layout);
    EXPECT_EQ(read.status, StatusFailure);
    EXPECT_EQ(read.reason, "the requested glyph layout does not exist");
  }
}

}  // namespace
