// The console font reader: PSF1 and PSF2, with and without a Unicode table, the codes and
// lists it gives, the baseline it chooses, and the damaged files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "font/glyph_lookups.h"
#include "psf/psf_files.h"
#include "psf/psf_reader.h"
#include "support/bomb_files.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutLsb32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutUtf8(Bytes& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<uint8_t>(c));
  } else if (c < 0x800) {
    out.insert(out.end(), {static_cast<uint8_t>(0xC0 | c >> 6), static_cast<uint8_t>(0x80 | (c & 0x3F))});
  } else if (c < 0x10000) {
    out.insert(out.end(), {static_cast<uint8_t>(0xE0 | c >> 12),
                           static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)),
                           static_cast<uint8_t>(0x80 | (c & 0x3F))});
  } else {
    out.insert(out.end(), {static_cast<uint8_t>(0xF0 | c >> 18),
                           static_cast<uint8_t>(0x80 | (c >> 12 & 0x3F)),
                           static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)),
                           static_cast<uint8_t>(0x80 | (c & 0x3F))});
  }
}

constexpr uint32_t Seq = 0xFFFFFFFEu;  // starts a sequence in an entry below

// A PSF2 font of glyphs width x height, glyph i's rows filled with row(i, r); each entry's
// code points in UTF-8 (Seq for 0xFE), or no table when entries is empty.
Bytes Psf2(uint32_t width, uint32_t height, uint32_t count,
           const std::vector<std::vector<uint32_t>>& entries) {
  const uint32_t rowBytes = (width + 7) / 8;
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  PutLsb32(out, 0);
  PutLsb32(out, 32);
  PutLsb32(out, entries.empty() ? 0 : 1);
  PutLsb32(out, count);
  PutLsb32(out, rowBytes * height);
  PutLsb32(out, height);
  PutLsb32(out, width);
  for (uint32_t g = 0; g < count; ++g) {
    for (uint32_t r = 0; r < height; ++r) {
      // A pixel at column g % width in row r when r is below the glyph's number of rows,
      // so that glyphs differ and the bits beyond the width stay clear.
      for (uint32_t b = 0; b < rowBytes; ++b) {
        const uint32_t column = (g + r) % width;
        out.push_back(static_cast<uint8_t>(column / 8 == b ? 0x80u >> (column % 8) : 0));
      }
    }
  }
  for (const auto& entry : entries) {
    for (uint32_t c : entry) {
      if (c == Seq) {
        out.push_back(0xFE);
      } else {
        PutUtf8(out, c);
      }
    }
    out.push_back(0xFF);
  }
  return out;
}

struct Read {
  StatusCode status = 0;
  Failure failure;
  Font font;
};

Read ReadBytes(const Bytes& bytes, GlyphFormat layout = {}) {
  Read r;
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  r.status = ReadPsfFont(r.font, *stream, layout, &r.failure);
  return r;
}

const Glyph* GlyphOf(const Font& font, uint32_t code) {
  const int32_t entry = EncodingIndexOfCode(font.fontInfo, code);
  if (entry < 0) return nullptr;
  return font.bitmapFont->encodingTable[static_cast<size_t>(entry)];
}

int32_t IndexOf(const Font& font, uint32_t code) {
  const Glyph* g = GlyphOf(font, code);
  return g == nullptr ? -1 : GlyphIndex(*font.bitmapFont, g);
}

std::string StringProperty(const Font& font, const char* name) {
  return std::string(FontStringProperty(font.fontInfo, name).value_or("(none)"));
}

TEST(PsfReader, Psf2TableGivesEveryCodeOfAGlyphAndIsWrittenBackAsItWas) {
  // Code points out of order, one shared by two glyphs, a sequence, a code point beyond 16
  // bits and a glyph without any: the table must come back exactly as it was.
  const std::vector<std::vector<uint32_t>> entries = {
      {0x391, 0x41},              // Alpha and A drawn alike
      {0xC1, Seq, 0x41, 0x301},   // A-acute, also as A + combining acute
      {},                         //
      {0x42, 0x1F600, 0x41},      // A again: the later glyph takes the code
      {0xFFFD},
  };
  const Bytes file = Psf2(10, 6, 5, entries);
  const Read r = ReadBytes(file, GlyphFormat{LowBitFirst, HighByteFirst, 4, 2});
  ASSERT_EQ(r.status, StatusSuccess) << r.failure.reason;
  const Font& font = r.font;
  EXPECT_EQ(font.bitmapFont->glyphCount, 5);
  EXPECT_EQ(IndexOf(font, 0x391), 0);
  EXPECT_EQ(IndexOf(font, 0xC1), 1);
  EXPECT_EQ(IndexOf(font, 0x42), 3);
  EXPECT_EQ(IndexOf(font, 0x41), 3);
  EXPECT_EQ(IndexOf(font, 0x301), -1);  // only inside a sequence
  EXPECT_EQ(StringProperty(font, "CHARSET_REGISTRY"), "ISO10646");
  EXPECT_EQ(StringProperty(font, "CHARSET_ENCODING"), "1");
  ASSERT_NE(font.bitmapFont->defaultGlyph, nullptr);
  EXPECT_EQ(GlyphIndex(*font.bitmapFont, font.bitmapFont->defaultGlyph), 4);
  // Every glyph is the whole cell, the baseline somewhere inside it.
  for (const Glyph& g : font.bitmapFont->glyphs) {
    EXPECT_EQ(g.glyphMetrics.leftBearing, 0);
    EXPECT_EQ(g.glyphMetrics.rightBearing, 10);
    EXPECT_EQ(g.glyphMetrics.advance, 10);
    EXPECT_EQ(g.glyphMetrics.ascent + g.glyphMetrics.descent, 6);
  }
  EXPECT_EQ(GlyphName(font.bitmapFont->extra->names, 0), "uni0391");
  EXPECT_EQ(GlyphName(font.bitmapFont->extra->names, 2), "glyph2");

  // The images in the asked layout: 10 pixels low bit first, rows of 4 bytes, byte pairs
  // swapped. Glyph 3 row 0 has its pixel at column 3.
  const uint8_t* image = font.bitmapFont->glyphs[3].bitmap;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[1], 1u << 3);  // the first byte of the first unit, after the swap
  EXPECT_EQ(image[0], 0u);

  const psffiles::PsfResult back = psffiles::WritePsf(r.font);
  ASSERT_EQ(back.status, StatusSuccess) << back.reason;
  EXPECT_TRUE(back.bytes == file);
}

TEST(PsfReader, ChangedCodesWriteTheTableInCodeOrder) {
  // A font whose codes no longer match its kept lists (here: the lists of another font)
  // is written from its code table, code points ascending.
  const Bytes file = Psf2(8, 8, 2, {{0x62, 0x61}, {0x63}});
  Read r = ReadBytes(file);
  ASSERT_EQ(r.status, StatusSuccess);
  GlyphCodeLists& lists = r.font.bitmapFont->extra->codeLists;
  lists.items = {0x61, 0x62, 0x64};
  const psffiles::PsfResult back = psffiles::WritePsf(r.font);
  ASSERT_EQ(back.status, StatusSuccess) << back.reason;
  psffiles::PsfFile parsed;
  std::string why;
  ASSERT_TRUE(psffiles::ParsePsf(back.bytes, parsed, why)) << why;
  ASSERT_EQ(parsed.codes.size(), 2u);
  EXPECT_EQ(parsed.codes[0], (std::vector<uint32_t>{0x61, 0x62}));
  EXPECT_EQ(parsed.codes[1], (std::vector<uint32_t>{0x63}));
}

// A PSF1 font of 8 x height glyphs, 256 or 512 of them, with a 16-bit table when given.
Bytes Psf1(uint8_t mode, uint8_t height, const std::vector<std::vector<uint16_t>>& entries) {
  Bytes out = {0x36, 0x04, mode, height};
  const int count = (mode & 1) ? 512 : 256;
  for (int g = 0; g < count; ++g) {
    for (int r = 0; r < height; ++r) out.push_back(static_cast<uint8_t>((g * 7 + r) & 0xFF));
  }
  for (const auto& entry : entries) {
    for (uint16_t c : entry) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0xFF);
    out.push_back(0xFF);
  }
  return out;
}

TEST(PsfReader, Psf1WithTableBecomesAPsf2OfTheSameGlyphsAndTable) {
  std::vector<std::vector<uint16_t>> entries(512);
  for (uint16_t g = 0; g < 512; ++g) entries[g] = {static_cast<uint16_t>(0x100 + g)};
  entries[65] = {0x41, 0x410, 0x391};
  entries[66] = {0x42, 0xFFFE, 0x42, 0x308};
  const Bytes file = Psf1(1 | 2 | 4, 14, entries);
  const Read r = ReadBytes(file);
  ASSERT_EQ(r.status, StatusSuccess) << r.failure.reason;
  EXPECT_EQ(r.font.bitmapFont->glyphCount, 512);
  EXPECT_EQ(IndexOf(r.font, 0x410), 65);
  EXPECT_EQ(IndexOf(r.font, 0x100 + 300), 300);

  const psffiles::PsfResult back = psffiles::WritePsf(r.font);
  ASSERT_EQ(back.status, StatusSuccess) << back.reason;
  ASSERT_GT(back.bytes.size(), 32u + 512 * 14);
  const Bytes header(back.bytes.begin() + 16, back.bytes.begin() + 32);
  EXPECT_TRUE(header == (Bytes{0, 2, 0, 0, 14, 0, 0, 0, 14, 0, 0, 0, 8, 0, 0, 0}));
  // The glyphs, 8 pixels wide, are the same bytes in both versions.
  EXPECT_TRUE(std::equal(file.begin() + 4, file.begin() + 4 + 512 * 14, back.bytes.begin() + 32));
  // The entry with a sequence, in its own order: the table after the glyphs.
  const Bytes table(back.bytes.begin() + 32 + 512 * 14, back.bytes.end());
  Bytes expected;
  for (const auto& entry : entries) {
    for (uint16_t c : entry) {
      if (c == 0xFFFE) {
        expected.push_back(0xFE);
      } else {
        PutUtf8(expected, c);
      }
    }
    expected.push_back(0xFF);
  }
  EXPECT_TRUE(table == expected);
}

TEST(PsfReader, WithoutTableCodesAreGlyphPositionsAndTheCharsetSaysSo) {
  const Read r = ReadBytes(Psf1(0, 16, {}));
  ASSERT_EQ(r.status, StatusSuccess) << r.failure.reason;
  EXPECT_EQ(r.font.bitmapFont->glyphCount, 256);
  for (uint32_t code : {0u, 65u, 255u}) EXPECT_EQ(IndexOf(r.font, code), static_cast<int32_t>(code));
  EXPECT_EQ(StringProperty(r.font, "CHARSET_REGISTRY"), "psf");
  EXPECT_EQ(StringProperty(r.font, "CHARSET_ENCODING"), "glyphindex");
  EXPECT_EQ(StringProperty(r.font, "FONT"),
            "-misc-console-medium-r-normal--16-154-75-75-c-80-psf-glyphindex");
  EXPECT_EQ(r.font.bitmapFont->defaultGlyph, nullptr);
  EXPECT_TRUE(r.font.bitmapFont->extra->codeLists.starts.empty());
}

TEST(PsfReader, BaselineLiesUnderMostCapitals) {
  // 26 capitals, 20 ending on row 9 of 12 and 6 on row 11 (a Q, a J...): ascent 10. A font
  // without capitals' ink takes three quarters of the cell.
  Bytes file = Psf1(0, 12, {});
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 12; ++r) {
      const int bottom = g < 'A' + 20 ? 9 : 11;
      file[static_cast<size_t>(4 + g * 12 + r)] =
          (g >= 'A' && g <= 'Z' && r <= bottom) ? 0x18 : 0;
    }
  }
  Read r = ReadBytes(file);
  ASSERT_EQ(r.status, StatusSuccess);
  EXPECT_EQ(r.font.fontInfo.cellAscent, 10);
  EXPECT_EQ(r.font.fontInfo.cellDescent, 2);
  std::fill(file.begin() + 4, file.end(), 0);
  r = ReadBytes(file);
  ASSERT_EQ(r.status, StatusSuccess);
  EXPECT_EQ(r.font.fontInfo.cellAscent, 9);
  EXPECT_EQ(r.font.fontInfo.cellDescent, 3);
}

TEST(PsfReader, DamagedFilesAreRefusedWithTheirFault) {
  const Bytes good = Psf2(12, 4, 3, {{0x41}, {0x42}, {0x43}});
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = good;
    for (const uint8_t v : bytes) b.at(at++) = v;
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"header cut", Bytes(good.begin(), good.begin() + 20), "the PSF2 header is cut short"},
      {"PSF1 header cut", Bytes{0x36, 0x04, 0x02}, "the PSF1 header is cut short"},
      {"glyphs cut", Bytes(good.begin(), good.begin() + 40), "the file ends within the glyphs"},
      {"huge count", with(16, {0xFF, 0xFF, 0xFF, 0x7F}), "the file ends within the glyphs"},
      {"glyph size", with(20, {9}), "the PSF2 header gives 9 bytes a glyph for 12x4 pixels"},
      {"header size", with(8, {0xFF, 0xFF, 0, 0}), "the PSF2 header size 65535 lies outside"},
      {"empty glyphs", with(24, {0, 0, 0, 0}), "is empty or too large"},
      {"no glyphs", with(16, {0, 0, 0, 0}), "the PSF2 header gives no glyphs"},
      {"table cut", Bytes(good.begin(), good.end() - 1), "ends within the entry of glyph 2 of 3"},
      {"bad UTF-8", with(good.size() - 2, {0xC3}), "no well-formed code point at byte"},
      {"PSF1 rows", Bytes{0x36, 0x04, 0x00, 0x00}, "glyphs of no rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadBytes(c.bytes);
    EXPECT_EQ(r.status, StatusFailure);
    EXPECT_NE(r.failure.reason.find(c.reason), std::string::npos) << r.failure.reason;
    EXPECT_FALSE(r.font.bitmapFont);
  }
}

TEST(PsfReader, GzipFilesAreReadAndDamagedOnesWriteNothing) {
  testsupport::ScratchDir dir;
  const Bytes file = Psf2(8, 16, 3, {{0x41}, {0x42}, {0x43}});
  const std::vector<uint8_t> gz = bombfiles::GzipMember(std::string(file.begin(), file.end()));
  testsupport::WriteWholeFile(dir.File("c.psf.gz"), gz);
  Font font;
  ConvertDetail detail;
  ASSERT_EQ(ReadFontFile(dir.File("c.psf.gz"), GlyphFormat{}, font, &detail), ConvertOk)
      << detail.reason;
  EXPECT_EQ(IndexOf(font, 0x43), 2);

  std::vector<uint8_t> cut(gz.begin(), gz.end() - 12);
  testsupport::WriteWholeFile(dir.File("d.psf.gz"), cut);
  OutputForm form;
  form.format = FindFontFormat("bdf");
  EXPECT_EQ(ConvertFontFile(dir.File("d.psf.gz"), dir.File("d.bdf"), GlyphFormat{}, &detail, form),
            ConvertReadFailed);
  EXPECT_FALSE(detail.reason.empty());
  EXPECT_FALSE(testsupport::FileExists(dir.File("d.bdf")));

  // Sequences are kept for a PSF, and named in one warning where the output holds none.
  testsupport::WriteWholeFile(dir.File("s.psf"), Psf2(8, 8, 2, {{0x41, Seq, 0x41, 0x301}, {0x42}}));
  for (const char* to : {"psf", "bdf", "otb"}) {
    SCOPED_TRACE(to);
    ConvertDetail written;
    form.format = FindFontFormat(to);
    ASSERT_EQ(ConvertFontFile(dir.File("s.psf"), dir.File("s.out"), GlyphFormat{}, &written, form),
              ConvertOk)
        << written.reason;
    const std::string expected = std::string("warning: 1 sequence of the console font's Unicode table left out: ") +
                                 FontFormatTitle(*form.format) + " holds none";
    const bool warned = std::find(written.notes.begin(), written.notes.end(), expected) != written.notes.end();
    EXPECT_EQ(warned, std::string(to) != "psf");
  }
}

}  // namespace
