// The embedded bitmap reader: every index format (1 to 5) and every 1-bit image format
// (1, 2, 5, 6, 7 and the composites 8 and 9) of small hand-made files, the codes of cmap,
// the files it refuses, and OTB files of our writer read back glyph for glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "otb/otb_reader.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A glyph: its box, advance and rows of '#' and '.', top first.
struct TestGlyph {
  uint16_t id;
  int8_t bearingX, bearingY;
  uint8_t advance;
  std::vector<std::string> rows;
  uint8_t width() const { return static_cast<uint8_t>(rows.front().size()); }
  uint8_t height() const { return static_cast<uint8_t>(rows.size()); }
};

Bytes SmallMetrics(const TestGlyph& g) {
  return {g.height(), g.width(), static_cast<uint8_t>(g.bearingX), static_cast<uint8_t>(g.bearingY),
          g.advance};
}
Bytes BigMetrics(const TestGlyph& g) {
  return {g.height(), g.width(), static_cast<uint8_t>(g.bearingX), static_cast<uint8_t>(g.bearingY),
          g.advance, 0, 0, g.height()};
}

Bytes Pixels(const TestGlyph& g, bool bitAligned) {
  Bytes out;
  uint32_t bit = 0;
  for (const std::string& row : g.rows) {
    if (!bitAligned) bit = (bit + 7) / 8 * 8;
    for (char c : row) {
      if (bit / 8 >= out.size()) out.push_back(0);
      if (c == '#') out[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      ++bit;
    }
  }
  if (!bitAligned) out.resize(size_t{(g.width() + 7u) / 8u} * g.height(), 0);
  return out;
}

// The EBDT record of a glyph in an image format.
Bytes Image(const TestGlyph& g, int format) {
  Bytes out;
  switch (format) {
    case 1: out = SmallMetrics(g); Append(out, Pixels(g, false)); break;
    case 2: out = SmallMetrics(g); Append(out, Pixels(g, true)); break;
    case 5: out = Pixels(g, true); break;
    case 6: out = BigMetrics(g); Append(out, Pixels(g, false)); break;
    case 7: out = BigMetrics(g); Append(out, Pixels(g, true)); break;
  }
  return out;
}

// A composite (format 8 or 9) of the glyph's box made of components (id, x, y).
Bytes Composite(const TestGlyph& box, int format, const std::vector<std::array<int, 3>>& parts) {
  Bytes out = format == 8 ? SmallMetrics(box) : BigMetrics(box);
  if (format == 8) out.push_back(0);
  Put16(out, static_cast<uint32_t>(parts.size()));
  for (const auto& p : parts) {
    Put16(out, static_cast<uint32_t>(p[0]));
    out.push_back(static_cast<uint8_t>(p[1]));
    out.push_back(static_cast<uint8_t>(p[2]));
  }
  return out;
}

// The sfnt of the tables, sorted by tag as the directory wants them.
Bytes Sfnt(std::vector<std::pair<std::string, Bytes>> tables) {
  std::sort(tables.begin(), tables.end());
  Bytes out;
  Put32(out, 0x00010000);
  Put16(out, static_cast<uint32_t>(tables.size()));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, bytes] : tables) {
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, static_cast<uint32_t>(bytes.size()));
    offset += (static_cast<uint32_t>(bytes.size()) + 3) & ~3u;
  }
  for (const auto& [tag, bytes] : tables) {
    Append(out, bytes);
    out.resize((out.size() + 3) & ~size_t{3}, 0);
  }
  return out;
}

// EBLC of one strike of ppem pixels whose one index subtable covers first..last.
Bytes Eblc(uint8_t ppem, uint16_t first, uint16_t last, const Bytes& subtable,
           uint8_t bitDepth = 1) {
  Bytes out;
  Put32(out, 0x00020000);
  Put32(out, 1);
  Put32(out, 8 + 48);                                 // the array after the one size record
  Put32(out, 8 + static_cast<uint32_t>(subtable.size()));
  Put32(out, 1);
  Put32(out, 0);
  const Bytes hori = {6, static_cast<uint8_t>(-2), 8, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  Append(out, hori);
  Append(out, hori);
  Put16(out, first);
  Put16(out, last);
  out.insert(out.end(), {ppem, ppem, bitDepth, 1});
  Put16(out, first);
  Put16(out, last);
  Put32(out, 8);  // the subtable right after the array of one entry
  Append(out, subtable);
  return out;
}

// An index subtable's header: formats and where its images start in EBDT.
Bytes SubHeader(int indexFormat, int imageFormat, uint32_t imageOffset) {
  Bytes out;
  Put16(out, static_cast<uint32_t>(indexFormat));
  Put16(out, static_cast<uint32_t>(imageFormat));
  Put32(out, imageOffset);
  return out;
}

// cmap format 4: 'A' + i to glyph i + 1 for count glyphs.
Bytes Cmap(uint16_t count) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 3);
  Put16(out, 1);
  Put32(out, 12);
  Put16(out, 4);
  Put16(out, 32);
  Put16(out, 0);
  Put16(out, 4);  // two segments
  Put16(out, 4);
  Put16(out, 1);
  Put16(out, 0);
  Put16(out, 0x40u + count);
  Put16(out, 0xFFFF);
  Put16(out, 0);
  Put16(out, 0x41);
  Put16(out, 0xFFFF);
  Put16(out, static_cast<uint16_t>(1 - 0x41));
  Put16(out, 1);
  Put16(out, 0);
  Put16(out, 0);
  return out;
}

const TestGlyph One{1, 1, 2, 5, {"#.#", ".#."}};
const TestGlyph Two{2, 1, 2, 5, {"###", "#.."}};

// A file of the two glyphs through one index subtable of the formats.
Bytes TwoGlyphFile(int indexFormat, int imageFormat) {
  const Bytes a = Image(One, imageFormat), b = Image(Two, imageFormat);
  Bytes ebdt;
  Put32(ebdt, 0x00020000);
  Bytes sub = SubHeader(indexFormat, imageFormat, 4);
  switch (indexFormat) {
    case 1:
      Put32(sub, 0);
      Put32(sub, static_cast<uint32_t>(a.size()));
      Put32(sub, static_cast<uint32_t>(a.size() + b.size()));
      break;
    case 3:
      Put16(sub, 0);
      Put16(sub, static_cast<uint32_t>(a.size()));
      Put16(sub, static_cast<uint32_t>(a.size() + b.size()));
      break;
    case 4:  // glyph 1 and 2 as pairs, with the closing pair
      Put32(sub, 2);
      Put16(sub, 1);
      Put16(sub, 0);
      Put16(sub, 2);
      Put16(sub, static_cast<uint32_t>(a.size()));
      Put16(sub, 0);
      Put16(sub, static_cast<uint32_t>(a.size() + b.size()));
      break;
    case 2:
    case 5:
      Put32(sub, static_cast<uint32_t>(a.size()));
      Append(sub, BigMetrics(One));
      if (indexFormat == 5) {
        Put32(sub, 2);
        Put16(sub, 1);
        Put16(sub, 2);
      }
      break;
  }
  Append(ebdt, a);
  Append(ebdt, b);
  return Sfnt({{"EBLC", Eblc(8, 1, 2, sub)}, {"EBDT", ebdt}, {"cmap", Cmap(2)}});
}

struct Read {
  StatusCode status = 0;
  Failure failure;
  Font font;
};

Read ReadBytes(const Bytes& bytes, int ppem = 0, GlyphFormat layout = {}) {
  Read r;
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  r.status = ReadOtbStrike(r.font, *stream, layout, ppem, &r.failure);
  return r;
}

const Glyph* GlyphOf(const Font& font, uint32_t code) {
  const int32_t entry = EncodingIndexOfCode(font.fontInfo, code);
  return entry < 0 ? nullptr : font.bitmapFont->encodingTable[static_cast<size_t>(entry)];
}

// The glyph's rows as '#' and '.'.
std::vector<std::string> RowsOf(const Font& font, const Glyph& g) {
  const CharMetrics& m = g.glyphMetrics;
  const int32_t width = m.rightBearing - m.leftBearing, height = m.ascent + m.descent;
  std::vector<uint8_t> rows(static_cast<size_t>(GlyphImageBytes(m, 1)));
  if (!rows.empty()) RelayoutGlyphImage(g.bitmap, font.glyphFormat, rows.data(), BdfRowFormat, width, height);
  std::vector<std::string> out;
  const int32_t rowBytes = (width + 7) / 8;
  for (int32_t r = 0; r < height; ++r) {
    std::string row;
    for (int32_t x = 0; x < width; ++x)
      row += rows[static_cast<size_t>(r * rowBytes + x / 8)] & (0x80 >> (x % 8)) ? '#' : '.';
    out.push_back(row);
  }
  return out;
}

void ExpectGlyph(const Font& font, uint32_t code, const TestGlyph& g) {
  SCOPED_TRACE(code);
  const Glyph* glyph = GlyphOf(font, code);
  ASSERT_NE(glyph, nullptr);
  // Cell fonts are padded to the cell: the pixels are compared from the origin.
  const CharMetrics& m = glyph->glyphMetrics;
  EXPECT_EQ(m.advance, g.advance);
  const std::vector<std::string> rows = RowsOf(font, *glyph);
  for (int r = 0; r < g.height(); ++r) {
    for (int x = 0; x < g.width(); ++x) {
      const int row = m.ascent - (g.bearingY - r), column = g.bearingX + x - m.leftBearing;
      ASSERT_GE(row, 0);
      ASSERT_LT(row, static_cast<int>(rows.size()));
      EXPECT_EQ(rows[static_cast<size_t>(row)][static_cast<size_t>(column)],
                g.rows[static_cast<size_t>(r)][static_cast<size_t>(x)])
          << "row " << r << " column " << x;
    }
  }
}

TEST(OtbReader, EveryIndexAndImageFormatGivesTheGlyphs) {
  const std::pair<int, int> forms[] = {{1, 1}, {1, 2}, {1, 6}, {1, 7}, {3, 1}, {3, 7},
                                       {4, 2}, {4, 6}, {2, 5}, {5, 5}};
  for (const auto& [index, image] : forms) {
    SCOPED_TRACE("index " + std::to_string(index) + " image " + std::to_string(image));
    for (const GlyphFormat layout : {GlyphFormat{}, GlyphFormat{LowBitFirst, LowByteFirst, 4, 2}}) {
      const Read r = ReadBytes(TwoGlyphFile(index, image), 0, layout);
      ASSERT_EQ(r.status, StatusSuccess) << r.failure.reason;
      EXPECT_EQ(r.font.bitmapFont->glyphCount, 2);
      ExpectGlyph(r.font, 'A', One);
      ExpectGlyph(r.font, 'B', Two);
      EXPECT_EQ(r.font.fontInfo.cellAscent, 6);
      EXPECT_EQ(r.font.fontInfo.cellDescent, 2);
      EXPECT_EQ(FontIntegerProperty(r.font.fontInfo, "PIXEL_SIZE"), 8);
      EXPECT_EQ(FontStringProperty(r.font.fontInfo, "CHARSET_REGISTRY"), "ISO10646");
    }
  }
}

TEST(OtbReader, CompositesDrawTheirComponents) {
  // Glyph 3: One at the left and Two two columns to the right, a row lower.
  const TestGlyph box{3, 0, 3, 6, {"......", "......", "......"}};
  const TestGlyph drawn{3, 0, 3, 6, {".#.#..", "..###.", "..#..."}};
  for (const int format : {8, 9}) {
    SCOPED_TRACE(format);
    const Bytes a = Image(One, 1), b = Image(Two, 1);
    const Bytes c = Composite(box, format, {{1, 1, 0}, {2, 2, 1}});
    Bytes ebdt;
    Put32(ebdt, 0x00020000);
    Append(ebdt, a);
    Append(ebdt, b);
    Append(ebdt, c);
    // Each image format its own subtable: one for the simple glyphs, one for the composite.
    Bytes sub = SubHeader(1, 1, 4);
    Put32(sub, 0);
    Put32(sub, static_cast<uint32_t>(a.size()));
    Put32(sub, static_cast<uint32_t>(a.size() + b.size()));
    Bytes eblc = Eblc(8, 1, 2, sub);
    // A second array entry for glyph 3 (format 1, images from the composite on).
    Bytes composite = SubHeader(1, format, static_cast<uint32_t>(4 + a.size() + b.size()));
    Put32(composite, 0);
    Put32(composite, static_cast<uint32_t>(c.size()));
    // Rebuild the array of two entries: the first subtable after both entries.
    Bytes rebuilt(eblc.begin(), eblc.begin() + 56);
    rebuilt[8 + 8 + 3] = 2;  // numberOfIndexSubTables
    rebuilt[8 + 4 + 3] = static_cast<uint8_t>(16 + sub.size() + composite.size());
    rebuilt[8 + 40 + 3] = 3;  // endGlyphIndex
    Put16(rebuilt, 1);
    Put16(rebuilt, 2);
    Put32(rebuilt, 16);
    Put16(rebuilt, 3);
    Put16(rebuilt, 3);
    Put32(rebuilt, static_cast<uint32_t>(16 + sub.size()));
    Append(rebuilt, sub);
    Append(rebuilt, composite);
    const Read r = ReadBytes(Sfnt({{"EBLC", rebuilt}, {"EBDT", ebdt}, {"cmap", Cmap(3)}}));
    ASSERT_EQ(r.status, StatusSuccess) << r.failure.reason;
    ExpectGlyph(r.font, 'C', drawn);
    ExpectGlyph(r.font, 'A', One);
  }
}

TEST(OtbReader, DamagedOrForeignFilesAreRefused) {
  const Bytes good = TwoGlyphFile(1, 2);
  auto with_table = [](const std::string& tag, const Bytes& bytes) {
    return Sfnt({{"EBLC", Eblc(8, 1, 2, SubHeader(1, 2, 4))}, {"EBDT", Bytes(8, 0)}, {tag, bytes}});
  };
  Bytes badIndex = SubHeader(6, 2, 4);
  Bytes badImage = SubHeader(2, 3, 4);
  Put32(badImage, 2);
  Append(badImage, BigMetrics(One));
  const struct {
    const char* name;
    Bytes bytes;
    int ppem;
    const char* reason;
  } cases[] = {
      {"cut", Bytes(good.begin(), good.begin() + 40), 0, "the table directory is cut short"},
      {"no strike", Sfnt({{"glyf", Bytes(4, 0)}, {"cmap", Cmap(1)}}), 0, "has no bitmap strike"},
      {"colour", with_table("CBDT", Bytes(4, 0)), 0, "colour ones"},
      {"index format", Sfnt({{"EBLC", Eblc(8, 1, 2, badIndex)}, {"EBDT", Bytes(40, 0)}}), 0,
       "EBLC index format 6 is not one of 1 to 5"},
      {"image format", Sfnt({{"EBLC", Eblc(8, 1, 2, badImage)}, {"EBDT", Bytes(40, 0)}}), 0,
       "EBDT image format 3 is not one of"},
      {"bit depth", Sfnt({{"EBLC", Eblc(8, 1, 2, badIndex, 8)}, {"EBDT", Bytes(40, 0)}}), 0,
       "has 8 bits a pixel"},
      {"no such strike", good, 16, "the font has no 16-pixel strike (it has 8)"},
      {"image outside", Sfnt({{"EBLC", Eblc(8, 1, 2, [] {
                                Bytes s = SubHeader(1, 2, 4);
                                Put32(s, 0);
                                Put32(s, 4000);
                                Put32(s, 4001);
                                return s;
                              }())},
                              {"EBDT", Bytes(40, 0)}}),
       0, "lies outside EBDT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadBytes(c.bytes, c.ppem);
    EXPECT_EQ(r.status, StatusFailure);
    EXPECT_NE(r.failure.reason.find(c.reason), std::string::npos) << r.failure.reason;
    EXPECT_FALSE(r.font.bitmapFont);
  }
  // A font of outlines alone is no OTB: it is named as such, as before.
  EXPECT_FALSE(IsOtbContent(cases[1].bytes.data(), cases[1].bytes.size()));
  EXPECT_TRUE(IsOtbContent(good.data(), good.size()));
}

// Our OTB of two sizes read back: each strike has the codes, advances and ink of its BDF;
// without --strike each becomes an output of its own, named with its size.
TEST(OtbReader, TwoSizesComeBackAsTheirBdfs) {
  testsupport::ScratchDir dir;
  const std::string examples = NORVANE_SOURCE_DIR "/examples/";
  OutputForm otb;
  otb.format = FindFontFormat("otb");
  ConvertDetail detail;
  std::vector<std::string> sizes;
  for (const char* name : {"norvane6x12.bdf", "norvane-sans-18.bdf"}) sizes.push_back(examples + name);
  // Sizes of one file must be of one family: the cell font twice, once scaled.
  OutputForm scaled;
  scaled.format = FindFontFormat("bdf");
  scaled.scale = 2;
  ASSERT_EQ(ConvertFontFile(sizes[0], dir.File("big.bdf"), GlyphFormat{}, &detail, scaled), ConvertOk)
      << detail.reason;
  ASSERT_EQ(ConvertFontFamily({sizes[0], dir.File("big.bdf")}, dir.File("cell.otb"), GlyphFormat{},
                              &detail, otb),
            ConvertOk)
      << detail.reason;
  ASSERT_EQ(ConvertFontFile(dir.File("cell.otb"), dir.File("cell.pcf"), GlyphFormat{}, &detail),
            ConvertOk)
      << detail.reason;
  EXPECT_TRUE(testsupport::FileExists(dir.File("cell-12.pcf")));
  EXPECT_TRUE(testsupport::FileExists(dir.File("cell-24.pcf")));
  EXPECT_FALSE(testsupport::FileExists(dir.File("cell.pcf")));
  ASSERT_EQ(detail.notes.size(), 1u);
  EXPECT_NE(detail.notes[0].find("2 strikes, one output each"), std::string::npos);

  for (const auto& [source, strike] : {std::pair{sizes[0], 12}, std::pair{dir.File("big.bdf"), 24}}) {
    SCOPED_TRACE(strike);
    Font expected, got;
    ASSERT_EQ(ReadFontFile(source, GlyphFormat{}, expected, &detail), ConvertOk);
    ASSERT_EQ(ReadFontFile(dir.File("cell-" + std::to_string(strike) + ".pcf"), GlyphFormat{},
                           got, &detail),
              ConvertOk);
    EXPECT_EQ(got.fontInfo.cellAscent, expected.fontInfo.cellAscent);
    EXPECT_EQ(got.fontInfo.cellDescent, expected.fontInfo.cellDescent);
    EXPECT_EQ(FontNameField(got.fontInfo, "FAMILY_NAME", XlfdFamilyName),
              FontNameField(expected.fontInfo, "FAMILY_NAME", XlfdFamilyName));
    size_t compared = 0;
    for (uint32_t code = 0; code <= 0xFF; ++code) {
      const Glyph* e = GlyphOf(expected, code);
      const Glyph* g = GlyphOf(got, code);
      ASSERT_EQ(e == nullptr, g == nullptr) << code;
      if (e == nullptr) continue;
      ++compared;
      EXPECT_EQ(g->glyphMetrics, e->glyphMetrics) << code;
      EXPECT_EQ(RowsOf(got, *g), RowsOf(expected, *e)) << code;
    }
    EXPECT_GT(compared, 90u);
  }
}

}  // namespace
