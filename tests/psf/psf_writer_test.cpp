// PSF2 output: the header, each code's pixels in the cell, the Unicode table, the glyph
// choice for large fonts, and the fonts a console cannot take.
#include <gtest/gtest.h>

#include "bdf/bdf_text.h"
#include "psf/glyph_set.h"
#include "psf/psf_files.h"
#include "support/test_support.h"

namespace {

using psffiles::PsfFile;

std::string Example(const char* name) {
  return testsupport::ReadTextFile(NORVANE_SOURCE_DIR "/examples/" + std::string(name));
}

// The file the writer made, parsed; an empty one, failing the test, when it is no
// well-formed PSF2 file.
PsfFile Parsed(const psffiles::PsfResult& psf) {
  PsfFile file;
  std::string why;
  // ParsePsf may have filled part of the file before it fails, so a fresh one is returned; tests
  // that index into it check its size first.
  if (psffiles::ParsePsf(psf.bytes, file, why)) return file;
  ADD_FAILURE() << why;
  return PsfFile{};
}

PsfGlyphOptions SetOf(const std::string& text) {
  PsfGlyphOptions options;
  options.choice = PsfGlyphOptions::Choice::Set;
  Failure failure;
  EXPECT_TRUE(ParseGlyphSet(text, options.set, &failure)) << failure.reason;
  return options;
}

// Every code of every glyph shows exactly the BDF's pixels of that code, cut to the cell;
// the codes written are the ones expected.
void ExpectCodesDrawnAsInTheBdf(const PsfFile& file, const std::string& bdf, int ascent,
                                const std::set<uint32_t>& expectedCodes) {
  // Walks from the PSF to the BDF: each code of a glyph is looked up in the text and its ink, cut
  // to the cell, must equal the glyph's. Glyphs without codes are not compared. The ASSERT leaves
  // only this function, so a caller goes on after it fails.
  const std::map<uint32_t, psffiles::BdfGlyph> source = psffiles::ParseBdfInk(bdf);
  std::set<uint32_t> written;
  for (size_t i = 0; i < file.glyphs.size(); ++i) {
    const psffiles::Ink ink = psffiles::PsfInk(file, i, ascent);
    for (uint32_t code : file.codes[i]) {
      EXPECT_TRUE(written.insert(code).second) << "code " << code << " written twice";
      auto it = source.find(code);
      ASSERT_NE(it, source.end()) << "code " << code << " is not in the BDF";
      psffiles::Ink clipped;
      for (const auto& [x, y] : it->second.ink) {
        // The cell spans columns 0 to width - 1 and heights from ascent - height to ascent - 1:
        // with ascent 6 and height 8, heights -2 to 5.
        if (x >= 0 && x < static_cast<int>(file.width) && y < ascent &&
            y >= ascent - static_cast<int>(file.height)) {
          clipped.insert({x, y});
        }
      }
      EXPECT_EQ(ink, clipped) << "code " << code << " (glyph " << i << ")";
    }
  }
  // The loop sees only codes that were written; comparing the whole set finds the ones left out.
  EXPECT_EQ(written, expectedCodes);
}

TEST(PsfWriter, CellFontIsWrittenWholeWithItsPixelsAndCodes) {
  const std::string bdf = Example("norvane6x12.bdf");
  Font font;
  ASSERT_TRUE(psffiles::ReadBdfText(bdf, font));
  psffiles::PsfResult psf = psffiles::WritePsf(font);
  ASSERT_EQ(psf.status, StatusSuccess) << psf.reason;
  EXPECT_TRUE(psf.notes.empty());
  const PsfFile file = Parsed(psf);
  EXPECT_EQ(file.version, 0u);
  EXPECT_EQ(file.headerSize, 32u);
  EXPECT_EQ(file.flags, 1u);
  // 0x20 to 0x7E are 95 codes, one glyph each. A row of 6 pixels takes one byte, so 12 rows make a
  // charSize of 12.
  ASSERT_EQ(file.count, 95u);
  EXPECT_EQ(file.width, 6u);
  EXPECT_EQ(file.height, 12u);  // FONT_ASCENT 10 + FONT_DESCENT 2
  EXPECT_EQ(file.charSize, 12u);
  // No bytes may follow the last table entry.
  EXPECT_EQ(file.tableEnd, psf.bytes.size());
  EXPECT_EQ(file.codes[0], std::vector<uint32_t>{0x20});  // DEFAULT_CHAR 32
  std::set<uint32_t> codes;
  for (uint32_t c = 0x20; c <= 0x7E; ++c) codes.insert(c);
  ExpectCodesDrawnAsInTheBdf(file, bdf, 10, codes);
}

TEST(PsfWriter, UnifontTakesTheConsoleSetWithItsDefaultCharacterFirst) {
  const std::string& bdf = psffiles::UnifontBdf();
  if (bdf.empty()) GTEST_SKIP() << "unifont.hex is not installed";
  Font font;
  ASSERT_TRUE(psffiles::ReadBdfText(bdf, font));
  // Without options a font beyond 512 glyphs falls back to the console set. The bytes must equal
  // those of the explicit choice; only the note about the fallback differs.
  psffiles::PsfResult automatic = psffiles::WritePsf(font);
  PsfGlyphOptions console;
  console.choice = PsfGlyphOptions::Choice::Console;
  psffiles::PsfResult chosen = psffiles::WritePsf(font, console);
  ASSERT_EQ(chosen.status, StatusSuccess) << chosen.reason;
  ASSERT_EQ(automatic.status, StatusSuccess) << automatic.reason;
  EXPECT_TRUE(automatic.bytes == chosen.bytes);
  ASSERT_EQ(automatic.notes.size(), 2u);
  EXPECT_EQ(automatic.notes[0],
            "note: the font has 57086 glyphs, more than the 512 of a console font: writing the "
            "console set"
            " (--glyphs chooses another)");
  // Unifont draws the soft hyphen and the control pictures two cells wide.
  const std::string wide =
      "warning: 6 glyphs of twice the cell width left out: U+00AD, U+2409, U+240A, U+240B, U+240C, "
      "U+240D";
  EXPECT_EQ(automatic.notes[1], wide);
  EXPECT_EQ(chosen.notes, std::vector<std::string>{wide});

  const PsfFile file = Parsed(chosen);
  // Parsed gives an empty file on failure, and codes[0] is read below.
  ASSERT_FALSE(file.codes.empty());
  EXPECT_EQ(file.width, 8u);
  EXPECT_EQ(file.height, 16u);
  EXPECT_EQ(file.codes[0], std::vector<uint32_t>{0xFFFD});
  // The expected codes are the default character and the console ranges, less the six double-width
  // glyphs. A std::set takes U+FFFD once even if a range holds it too.
  std::set<uint32_t> codes = {0xFFFD};
  for (const CodeRange& r : ConsoleGlyphSet()) {
    for (uint32_t c = r.first; c <= r.last; ++c) codes.insert(c);
  }
  for (uint32_t c : {0xADu, 0x2409u, 0x240Au, 0x240Bu, 0x240Cu, 0x240Du}) codes.erase(c);
  // As many glyphs as codes: glyphs that look alike are not merged into one entry.
  EXPECT_EQ(file.count, codes.size());
  ExpectCodesDrawnAsInTheBdf(file, bdf, 14, codes);
}

TEST(PsfWriter, CodesThroughTheCharsetMappingAndGlyphsWithoutOne) {
  bdftext::Font cyrillic;
  cyrillic.header =
      "STARTFONT 2.1\nFONT -x-y-medium-r-normal--8-80-75-75-c-40-iso8859-5\nSIZE 8 75 "
      "75\nFONTBOUNDINGBOX 4 8 0 -2\n";
  // Byte 177 is 0xB1, which ISO 8859-5 maps to U+0411; 65 stays ASCII. The glyph with encoding -1
  // is written too, with an empty table entry.
  cyrillic.glyphs = {bdftext::Glyph("A", "65", "3 2 0 0", {"E0", "40"}, "4 0"),
                     bdftext::Glyph("Be", "177", "3 2 0 0", {"C0", "A0"}, "4 0"),
                     bdftext::Glyph("none", "-1", "1 1 0 0", {"80"}, "4 0")};
  // Only the charset in the FONT name changes. With foo-1 no code can be mapped, so all three
  // entries are empty, yet the warning counts 2: the glyph that had no encoding to begin with is
  // not counted.
  bdftext::Font unknown = cyrillic;
  unknown.header =
      "STARTFONT 2.1\nFONT -x-y-medium-r-normal--8-80-75-75-c-40-foo-1\nSIZE 8 75 "
      "75\nFONTBOUNDINGBOX 4 8 0 -2\n";
  const struct {
    std::string text;
    std::vector<std::vector<uint32_t>> codes;
    std::vector<std::string> notes;
  } cases[] = {
      {cyrillic.Text(), {{0x41}, {0x0411}, {}}, {}},
      {unknown.Text(),
       {{}, {}, {}},
       {"warning: 2 glyphs have no Unicode code point in charset foo-1: the console cannot show "
        "them"}},
  };
  for (const auto& c : cases) {
    Font font;
    ASSERT_TRUE(psffiles::ReadBdfText(c.text, font));
    psffiles::PsfResult psf = psffiles::WritePsf(font);
    ASSERT_EQ(psf.status, StatusSuccess) << psf.reason;
    EXPECT_EQ(psf.notes, c.notes);
    const PsfFile file = Parsed(psf);
    EXPECT_EQ(file.codes, c.codes);
  }
}

TEST(PsfWriter, InkOutsideTheCellIsClippedWithOneWarning) {
  bdftext::Font text;
  // Ascent 6 and descent 2 with an advance of 4 make the 4x8 cell, which holds heights -2 to 5.
  text.properties = {"FONT_ASCENT 6", "FONT_DESCENT 2", "CHARSET_REGISTRY \"ISO10646\"",
                     "CHARSET_ENCODING \"1\""};
  // The glyph "wide" covers columns -1 to 4 and keeps 0 to 3; "high" covers heights 5 to 7 and
  // keeps 5; "low" covers -3 and -2 and keeps -2. Only "A" fits whole, hence 3 clipped glyphs.
  text.glyphs = {
      bdftext::Glyph("A", "65", "3 2 0 0", {"E0", "40"}, "4 0"),
      bdftext::Glyph("wide", "66", "6 1 -1 0", {"FC"}, "4 0"),             // one column each side
      bdftext::Glyph("high", "67", "2 3 0 5", {"C0", "C0", "C0"}, "4 0"),  // two rows above
      bdftext::Glyph("low", "68", "1 2 0 -3", {"80", "80"}, "4 0")};       // one row below
  const std::string bdf = text.Text();
  Font font;
  ASSERT_TRUE(psffiles::ReadBdfText(bdf, font));
  psffiles::PsfResult psf = psffiles::WritePsf(font);
  ASSERT_EQ(psf.status, StatusSuccess) << psf.reason;
  EXPECT_EQ(psf.notes, std::vector<std::string>{"warning: 3 glyphs clipped to the 4x8 cell"});
  const PsfFile file = Parsed(psf);
  ExpectCodesDrawnAsInTheBdf(file, bdf, 6, {65, 66, 67, 68});
  ASSERT_EQ(file.count, 4u);
  // A literal expectation that does not rest on the clipping done in ExpectCodesDrawnAsInTheBdf.
  EXPECT_EQ(psffiles::PsfInk(file, 1, 6), (psffiles::Ink{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(PsfWriter, GlyphSetsChooseAndReportWhatTheFontLacks) {
  Font font;
  ASSERT_TRUE(psffiles::ReadBdfText(Example("norvane6x12.bdf"), font));
  // The count includes the default character, the space, which is put first even if the set lacks
  // it: three letters give 4 glyphs. In the last case the set names the space itself, so the count
  // stays 1. U+0100-017F are 128 missing codes, of which the warning lists eight.
  const struct {
    std::string set;
    uint32_t count;
    std::vector<std::string> notes;
  } cases[] = {
      {"U+0041-0043\n", 4, {}},  // and the default character first
      {"U+0041-U+0043\nU+00A0-00A3  # Latin-1\n",
       4,
       {"warning: 4 codes of the glyph set not in the font: U+00A0, U+00A1, U+00A2, U+00A3"}},
      {"U+0020\nU+0100-017F\n",
       1,
       {"warning: 128 codes of the glyph set not in the font: U+0100, U+0101, U+0102, U+0103, "
        "U+0104, U+0105, "
        "U+0106, U+0107, ..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    psffiles::PsfResult psf = psffiles::WritePsf(font, SetOf(c.set));
    ASSERT_EQ(psf.status, StatusSuccess) << psf.reason;
    EXPECT_EQ(psf.notes, c.notes);
    const PsfFile file = Parsed(psf);
    ASSERT_EQ(file.count, c.count);
    EXPECT_EQ(file.codes[0], std::vector<uint32_t>{0x20});
  }
}

TEST(PsfWriter, RefusesWhatAConsoleCannotLoad) {
  // A cell of exactly 64x128 is within the limit, so a width of 65 and a height of 120 + 9 = 129
  // are the first ones refused.
  bdftext::Font tooWide;
  tooWide.glyphs = {bdftext::Glyph("A", "65", "3 2 0 0", {"E0", "40"}, "65 0")};
  bdftext::Font tooHigh;
  tooHigh.properties = {"FONT_ASCENT 120", "FONT_DESCENT 9"};
  bdftext::Font empty;
  empty.properties = {"FONT_ASCENT 0", "FONT_DESCENT 0"};
  bdftext::Font mixed;  // advances 4, 8 and 12: not a dual-width font either
  mixed.glyphs = {bdftext::Glyph("A", "65", "3 2 0 0", {"E0", "40"}, "4 0"),
                  bdftext::Glyph("B", "66", "3 2 0 0", {"E0", "40"}, "8 0"),
                  bdftext::Glyph("C", "67", "3 2 0 0", {"E0", "40"}, "12 0")};
  // Each reason is matched word for word, so a refusal for another cause fails the case. A set
  // that hits nothing is refused instead of leaving a font of just the default character.
  const struct {
    std::string text;
    PsfGlyphOptions options;
    std::string why;
  } cases[] = {
      {Example("norvane-sans-18.bdf"),
       {},
       "proportional font (advances from 5 to 13 pixels): a console font has one advance"},
      {mixed.Text(),
       {},
       "proportional font (advances from 4 to 12 pixels): a console font has one advance"},
      {tooWide.Text(), {}, "the 65x8 cell is larger than the 64x128 of a console font"},
      {tooHigh.Text(), {}, "the 8x129 cell is larger than the 64x128 of a console font"},
      {empty.Text(), {}, "the 8x0 cell (advance by FONT_ASCENT + FONT_DESCENT) is empty"},
      {Example("norvane6x12.bdf"), SetOf("U+E000-E0FF\n"),
       "no glyph of the glyph set is in the font"},
      {psffiles::UnifontBdf(), SetOf("U+0020-07FF\n"),
       "the glyph set chooses 1792 glyphs, more than the 512 of a console font"},
  };
  for (const auto& c : cases) {
    if (c.text.empty()) continue;  // no Unifont
    SCOPED_TRACE(c.why);
    Font font;
    // The BDF itself has to read well, so that the refusal comes from the writer.
    ASSERT_TRUE(psffiles::ReadBdfText(c.text, font));
    psffiles::PsfResult psf = psffiles::WritePsf(font, c.options);
    EXPECT_EQ(psf.status, StatusFailure);
    EXPECT_EQ(psf.reason, c.why);
  }
}

}  // namespace
