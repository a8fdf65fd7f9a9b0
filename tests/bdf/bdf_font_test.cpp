#include <gtest/gtest.h>

#include <sstream>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bdf/bdf_text.h"
#include "font/font_info_expect.h"
#include "font/atom_table_memory.h"
#include "bdf/bdf_image_bound.h"
#include "font/glyph_transforms.h"
#include "support/test_support.h"
#include "tools/unifont_bdf.h"

namespace {

using bdftext::Glyph;
using bdftext::Image;
using bdftext::Read;
using Bytes = std::vector<uint8_t>;

// Its advance of 9 differs from the 8 of the other glyphs, so a font that contains it has no fixed
// cell and keeps its boxes.
const std::string Wide = Glyph("W", "87", "1 1 0 0", {"80"}, "9 0");

// The extra properties go after the builder's own, so the ascent and descent it sets remain in the
// font.
bdftext::Font WithGlyphs(std::vector<std::string> glyphs,
                         std::vector<std::string> properties = {}) {
  bdftext::Font f;
  f.glyphs = std::move(glyphs);
  f.properties.insert(f.properties.end(), properties.begin(), properties.end());
  return f;
}

// A fixed-cell font (advance 8, ascent 6, descent 2) whose glyphs are smaller than the cell.
bdftext::Font TerminalFont() {
  // A is smaller than the cell, B fills it exactly (8 wide, ascent 8 - 2 = 6, descent 2), sp has
  // no image of its own, and u has no code and lies wholly below the baseline.
  return WithGlyphs({Glyph("A", "65", "3 2 1 0", {"E0", "40"}),
                     Glyph("B", "66", "8 8 0 -2", std::vector<std::string>(8, "81")),
                     Glyph("sp", "32", "0 0 0 0", {}), Glyph("u", "-1", "2 1 0 -2", {"C0"})});
}

// The info read returns no images, yet its result has to match that of the full read, padded cell
// and ink metrics included. Hence one terminal font and one proportional font with extra
// properties.
TEST(BdfFont, InfoReadEqualsTheFontRead) {
  for (const bdftext::Font& f :
       {TerminalFont(), WithGlyphs({Glyph("A", "65", "3 2 0 0", {"E0", "40"}), Wide},
                                   {"DEFAULT_CHAR 87", "COPYRIGHT \"c\""})}) {
    const std::string text = f.Text();
    const auto full = Read(text, GlyphFormat{HighBitFirst, LowByteFirst, 1, 1});
    ASSERT_EQ(full.status, StatusSuccess) << full.error.reason;
    FontInfo info;
    FontStreamPtr stream =
        OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_EQ(ReadBdfFontInfo(info, *stream), StatusSuccess);
    ExpectSameFontInfo(info, full.font.fontInfo);
  }
}

TEST(BdfFont, InfoReadLeavesTheInfoAloneOnFailure) {
  FontInfo info;
  info.minColumn = 7;
  info.properties.push_back({1, 2});
  const std::string text = bdftext::Font{}.Text() + "\n";
  const std::string broken = text.substr(0, text.size() - 9);  // no ENDFONT line
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(broken.data()), broken.size());
  Failure error;
  EXPECT_EQ(ReadBdfFontInfo(info, *stream, &error), StatusFailure);
  EXPECT_EQ(error.reason, "unexpected end of file");
  EXPECT_EQ(info.minColumn, 7);
  EXPECT_EQ(info.properties.size(), 1u);
}

// The code from the property is kept even when no glyph has it, and then defaultGlyph is null. The
// glyphs have codes 65 and 87, so the rectangle is row 0, columns 65 to 87; 300 is row 1 and 64
// lies left of it. A quoted value is a string and counts as no DEFAULT_CHAR.
TEST(BdfFont, DefaultCharacter) {
  struct Case {
    std::vector<std::string> properties;
    uint16_t defaultChar;
    int defaultGlyph;  // index in the glyph array, -1 for none
  };
  const Case cases[] = {
      {{}, 0xFFFF, -1},  // no DEFAULT_CHAR: no such character
      {{"DEFAULT_CHAR 87"}, 87, 1},
      {{"DEFAULT_CHAR 70"}, 70, -1},    // inside the rectangle, but no glyph has the code
      {{"DEFAULT_CHAR 300"}, 300, -1},  // outside the rectangle
      {{"DEFAULT_CHAR 64"}, 64, -1},
      {{"DEFAULT_CHAR \"65\""}, 0xFFFF, -1},
  };
  for (const Case& c : cases) {
    const auto r =
        Read(WithGlyphs({Glyph("A", "65", "3 2 0 0", {"E0", "40"}), Wide}, c.properties).Text());
    ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
    EXPECT_EQ(r.font.fontInfo.defaultChar, c.defaultChar);
    const BitmapFont& bf = *r.font.bitmapFont;
    EXPECT_EQ(bf.defaultGlyph,
              c.defaultGlyph < 0 ? nullptr : &bf.glyphs[static_cast<size_t>(c.defaultGlyph)]);
  }
}

// Padding and ink are checked in one layout by hand, and then the other layouts are checked
// against it, so an operation that worked on stored bytes instead of pixels would show up.
TEST(BdfFont, PaddingAndInkWorkOnPixelsInEveryLayout) {
  // Pad 4, HighBitFirst: the reference images before any scan-unit reordering.
  const auto reference =
      Read(TerminalFont().Text(), GlyphFormat{HighBitFirst, HighByteFirst, 4, 1});
  ASSERT_EQ(reference.status, StatusSuccess) << reference.error.reason;
  const FontInfo& info = reference.font.fontInfo;
  EXPECT_TRUE(info.terminalCell);
  EXPECT_TRUE(info.hasInkMetrics);
  // After padding, the metrics are those of the cell, width 8, ascent 6 and descent 2, while
  // glyphInk keeps the bounds of the drawn pixels.
  EXPECT_EQ(reference.font.bitmapFont->glyphs[0].glyphMetrics, (CharMetrics{0, 8, 8, 6, 2, 0}));
  // The cell has 6 + 2 = 8 rows of 4 bytes. Row 0 is the top of ascent 6, so a glyph of ascent 2
  // begins at row 6 - 2 = 4.
  Bytes a(8 * 4, 0);
  a[4 * 4] = 0x70;  // E0 moved right by its left bearing of 1, on the rows of ascent 2 and 1
  a[5 * 4] = 0x20;
  EXPECT_EQ(Image(reference.font, 0), a);
  EXPECT_EQ(reference.font.bitmapFont->glyphInk[0], (CharMetrics{1, 4, 8, 2, 0, 0}));

  for (uint8_t bitOrder : {LowBitFirst, HighBitFirst}) {
    for (uint8_t byteOrder : {LowByteFirst, HighByteFirst}) {
      for (uint8_t pad : GlyphPadChoices) {
        for (uint8_t unit : ScanUnitChoices) {
          const GlyphFormat format{bitOrder, byteOrder, pad, unit};
          // With equal bit and byte order and unit 1 nothing is reordered, so this image is the
          // start from which the expected bytes are made.
          const auto plain = Read(TerminalFont().Text(), GlyphFormat{bitOrder, bitOrder, pad, 1});
          const auto r = Read(TerminalFont().Text(), format);
          ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
          const BitmapFont& bf = *r.font.bitmapFont;
          // Ink is a matter of pixels, so it has to be the same in each layout.
          EXPECT_EQ(bf.glyphInk, reference.font.bitmapFont->glyphInk);
          EXPECT_EQ(r.font.fontInfo.inkMinMetrics, info.inkMinMetrics);
          EXPECT_EQ(r.font.fontInfo.inkMaxMetrics, info.inkMaxMetrics);
          for (size_t g = 0; g < bf.glyphs.size(); ++g) {
            Bytes expected = Image(plain.font, g);
            // With equal orders, or a unit of one byte, the stored image equals the plain one. A
            // unit larger than the pad reaches over several rows: at pad 1 and unit 4, four
            // one-byte rows are reversed together.
            if (unit > 1 && bitOrder != byteOrder) {
              // Whole groups of the scan unit are reversed, from the image's first byte.
              for (size_t i = 0; i + unit <= expected.size(); i += unit) {
                std::reverse(expected.begin() + static_cast<long>(i),
                             expected.begin() + static_cast<long>(i + unit));
              }
            }
            EXPECT_EQ(Image(r.font, g), expected)
                << int(bitOrder) << int(byteOrder) << int(pad) << int(unit);
          }
        }
      }
    }
  }
}

// Without a terminal cell there is no separate ink: glyphInk is empty and the ink bounds in the
// info repeat the normal metrics.
TEST(BdfFont, ProportionalFontKeepsItsBoxesAndHasNoInk) {
  const auto r = Read(WithGlyphs({Glyph("A", "65", "3 2 0 0", {"E0", "40"}), Wide}).Text());
  ASSERT_EQ(r.status, StatusSuccess);
  EXPECT_FALSE(r.font.fontInfo.hasInkMetrics);
  EXPECT_TRUE(r.font.bitmapFont->glyphInk.empty());
  EXPECT_EQ(r.font.fontInfo.inkMinMetrics, r.font.fontInfo.minMetrics);
  EXPECT_EQ(r.font.bitmapFont->glyphs[0].glyphMetrics, (CharMetrics{0, 3, 8, 2, 0, 0}));
}

TEST(BdfFont, OperationsAreInstalledAndReleaseFreesTheFont) {
  // The font is held by a unique_ptr because release takes over the ownership, which the null
  // check at the end confirms.
  auto owned = std::make_unique<Font>();
  const std::string text = TerminalFont().Text();
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_EQ(ReadBdfFont(*owned, *stream, HighBitFirst, HighByteFirst, 1, 1), StatusSuccess);
  ASSERT_NE(owned->lookupGlyphs, nullptr);
  ASSERT_NE(owned->lookupMetrics, nullptr);
  ASSERT_NE(owned->release, nullptr);
  const uint8_t codes[2] = {'A', 'B'};
  // The plain name Glyph is the text builder here, so the struct needs its leading ::.
  const ::Glyph* glyphs[2] = {nullptr, nullptr};
  int32_t count = 0;
  EXPECT_EQ(owned->lookupGlyphs(*owned, 2, codes, 0, &count, glyphs), StatusSuccess);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(glyphs[1], &owned->bitmapFont->glyphs[1]);
  // The pointer is copied out first, so that the call does not go through owned in the same
  // expression that moves it away.
  const ReleaseFontOp release = owned->release;
  release(std::move(owned));  // the sanitizer build reports anything left behind
  EXPECT_EQ(owned, nullptr);
}

TEST(BdfFont, FailedReadLeavesNothingInTheFont) {
  auto r = Read(TerminalFont().Text());
  ASSERT_EQ(r.status, StatusSuccess);
  const std::string bad = WithGlyphs({Glyph("A", "65", "3 2 0 0", {"E0"})}).Text();
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
  Failure error;
  EXPECT_EQ(ReadBdfFont(r.font, *stream, HighBitFirst, HighByteFirst, 1, 1, &error), StatusFailure);
  EXPECT_EQ(r.font.bitmapFont, nullptr);
  EXPECT_TRUE(r.font.fontInfo.properties.empty());
  EXPECT_TRUE(r.font.fontInfo.propertyIsString.empty());
  EXPECT_EQ(r.font.release, nullptr);
  // The row ate ENDCHAR, and the reader stopped at ENDFONT.
  EXPECT_EQ(error.reason, "expected ENDCHAR");
  EXPECT_EQ(error.line, 18);
}

void* NoMemory(size_t) { return nullptr; }

TEST(BdfFont, NameThatCannotBeInternedFailsTheRead) {
  // The glyph name must not occur in another test of this program: a name already in the atom
  // table is found without an allocation, and the read would succeed.
  bdftext::Font f = WithGlyphs({Glyph("name-made-only-here", "65", "1 1 0 0", {"80"})});
  SetAtomTableAllocator(NoMemory);
  const auto r = Read(f.Text());
  // Put back before the checks, since a failed ASSERT or a later test would otherwise leave the
  // failing allocator in use.
  SetAtomTableAllocator(nullptr);
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, "out of memory");
  EXPECT_EQ(r.font.bitmapFont, nullptr);
  EXPECT_TRUE(r.font.fontInfo.properties.empty());
}

// Address space in use now, from /proc/self/status; 0 when unknown.
[[maybe_unused]] size_t VirtualBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  // Goes word by word until the key, whose next word is the size in kB: a value of 5000 gives 5000
  // * 1024 = 5120000 bytes. If the file cannot be opened the loop does not run and the result is
  // 0.
  while (status >> key) {
    if (key == "VmSize:") {
      size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

TEST(BdfFont, OutOfMemoryIsAFailedRead) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#else
  // A 32767 x 12288 box needs a 48 MiB image (within the image bound), which the limit
  // does not leave.
  const std::string text =
      WithGlyphs({Glyph("big", "65", "32767 12288 0 0", std::vector<std::string>(12288, "0"))})
          .Text();
  // Without this read a failure below could come from the text itself and not from the limit.
  ASSERT_EQ(Read(text).status, StatusSuccess);  // fine with memory enough
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
  const size_t used = VirtualBytes();
  if (used == 0) GTEST_SKIP() << "no VmSize";
  rlimit tight = old;
  // 24 MiB above the present use leaves room for the text handling but not for the image of 4096 *
  // 12288 bytes. Only the soft limit is lowered, so the process may raise it again.
  tight.rlim_cur = used + (24u << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  const auto r = Read(text);
  // Restored before the checks, because they allocate memory for their messages.
  setrlimit(RLIMIT_AS, &old);
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, "out of memory");
  EXPECT_EQ(r.font.bitmapFont, nullptr);
#endif
}

// The cell font of FONT_ASCENT and FONT_DESCENT 32767 with glyphs of advance 32767: 810
// bytes that padding to the cell would turn into 2 GiB of images.
std::string HugeCellFont(int glyphs, int ascent) {
  bdftext::Font f;
  // Assigned, not appended, so that the builder's own ascent and descent do not appear as well.
  f.properties = {"FONT_ASCENT " + std::to_string(ascent),
                  "FONT_DESCENT " + std::to_string(ascent)};
  f.glyphs.clear();
  for (int i = 0; i < glyphs; ++i) {
    f.glyphs.push_back(
        Glyph(std::to_string(i), std::to_string(65 + i), "1 1 0 0", {"80"}, "32767 0"));
  }
  return f.Text();
}

// Each 1 x 1 box is tiny, so the bound on the glyph boxes does not stop this font. The cell does:
// 2 * 32767 rows of 4096 bytes are about 256 MiB a glyph, and the size must be checked before the
// images are padded to it.
TEST(BdfFont, TerminalCellBeyondTheImageBoundFailsBeforePadding) {
  const std::string huge = HugeCellFont(8, 32767);
  ASSERT_LT(huge.size(), 1000u);
  for (uint8_t pad : {uint8_t{1}, uint8_t{8}}) {
    const auto r = Read(huge, GlyphFormat{HighBitFirst, HighByteFirst, pad, 1});
    EXPECT_EQ(r.status, StatusFailure);
    EXPECT_EQ(r.error.reason, ImageBoundFailure);
    EXPECT_EQ(r.error.line, 0);  // the cell, not one line, is too large
    EXPECT_EQ(r.font.bitmapFont, nullptr);
  }
  // A cell of 32767 x 64 rows: 256 KiB a glyph at pad 8, padded as before.
  const auto modest = Read(HugeCellFont(8, 32));
  ASSERT_EQ(modest.status, StatusSuccess) << modest.error.reason;
  EXPECT_TRUE(modest.font.fontInfo.terminalCell);
  // Index 3 is the total at pad 8: 8 glyphs of 32 + 32 rows, each 4096 bytes, 2 MiB together.
  EXPECT_EQ(modest.font.bitmapFont->extra->bitmapBytesByPad[3], 8 * 64 * 4096);
}

TEST(BdfFont, ErrorLinesCountSkippedLines) {
  const std::string text =
      "STARTFONT 2.1\r\nCOMMENT one\r\n\r\nFONT f\r\nSIZE 12 75 75\r\nFONTBOUNDINGBOX 1 1 0 0\r\n"
      "STARTPROPERTIES 2\r\nFONT_ASCENT 1\r\nCOMMENT two\r\nFONT_DESCENT 0\r\nENDPROPERTIES\r\n"
      "CHARS 1\r\nSTARTCHAR a\r\n\r\nENCODING 97\r\nSWIDTH 1 0\r\nDWIDTH 1 0\r\nBBX 1 1 0 "
      "0\r\nBITMAPS\r\n"
      "COMMENT three\r\n80\r\nENDCHAR\r\nENDFONT\r\n";
  // The unchanged text must read, so that each failure below comes from its one replacement. It
  // also shows that BITMAPS is accepted for BITMAP.
  const auto good = Read(text);
  ASSERT_EQ(good.status, StatusSuccess) << good.error.line << ": " << good.error.reason;
  struct Case {
    const char* from;
    const char* to;
    int64_t line;
    const char* reason;
  };
  const Case cases[] = {
      {"FONT_DESCENT 0", "FONT_DESCENT", 10, "property without a value"},
      {"ENCODING 97", "ENCODING -3", 15, "ENCODING value out of range"},
      {"BITMAPS", "BITMA", 19, "expected BITMAP"},
      {"80\r\nENDCHAR", "80\r\nEND", 22, "expected ENDCHAR"},
      {"ENDFONT\r\n", "ENDFONT", 23, "unexpected end of file"},
  };
  for (const Case& c : cases) {
    std::string changed = text;
    // Replaces the first match. Each from string has to occur in the text, as replace throws when
    // find returns npos.
    changed.replace(changed.find(c.from), std::strlen(c.from), c.to);
    const auto r = Read(changed);
    EXPECT_EQ(r.status, StatusFailure) << c.to;
    EXPECT_EQ(r.error.line, c.line) << c.to;
    EXPECT_EQ(r.error.reason, c.reason) << c.to;
  }
}

// The limit holds for lines that would be skipped too: COMMENT and its blank add 8 characters to
// the 1048576 that follow.
TEST(BdfFont, LineLongerThanOneMebibyteFails) {
  bdftext::Font f;
  f.header = "STARTFONT 2.1\nFONT f\nCOMMENT " + std::string(size_t{1} << 20, 'c') +
             "\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n";
  const auto r = Read(f.Text());
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, "line longer than 1048576 characters");
  EXPECT_EQ(r.error.line, 3);
}

// Unifont, when the system has it: every glyph image is its hex bits, and the cropped
// narrow font padded back to the cell gives the original 8x16 bits again.
TEST(BdfFont, UnifontGlyphsAreTheirHexBits) {
  const std::string hexPath = "/usr/share/unifont/unifont.hex";
  if (!testsupport::FileExists(hexPath)) GTEST_SKIP() << "no " << hexPath;
  // The glyphs' bytes straight from the .hex lines, apart from the reader that made the BDF.
  struct HexGlyph {
    uint32_t code;
    Bytes bits;
  };
  std::vector<HexGlyph> glyphs;
  std::istringstream lines(testsupport::ReadTextFile(hexPath));
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    HexGlyph g{static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16)), {}};
    for (size_t k = colon + 1; k + 1 < line.size(); k += 2)
      g.bits.push_back(static_cast<uint8_t>(std::stoul(line.substr(k, 2), nullptr, 16)));
    glyphs.push_back(std::move(g));
  }

  const auto full = Read(unifontbdf::UnifontBdfText(hexPath));
  ASSERT_EQ(full.status, StatusSuccess) << full.error.line << ": " << full.error.reason;
  ASSERT_EQ(full.font.bitmapFont->glyphCount, static_cast<int32_t>(glyphs.size()));
  for (size_t i = 0; i < glyphs.size(); ++i) {
    ASSERT_EQ(Image(full.font, i), glyphs[i].bits) << std::hex << glyphs[i].code;
  }

  const auto cropped = Read(unifontbdf::UnifontBdfText(hexPath, true),
                            GlyphFormat{HighBitFirst, LowByteFirst, 4, 4});
  ASSERT_EQ(cropped.status, StatusSuccess) << cropped.error.line << ": " << cropped.error.reason;
  EXPECT_TRUE(cropped.font.fontInfo.terminalCell);
  size_t index = 0;
  for (const HexGlyph& g : glyphs) {
    if (g.bits.size() != 16) continue;
    Bytes expected;
    for (size_t row = 0; row < 16; ++row) {
      const uint8_t bits = g.bits[row];
      expected.insert(expected.end(),
                      {0, 0, 0, bits});  // one pixel byte, reversed in its group of 4
    }
    ASSERT_EQ(Image(cropped.font, index++), expected) << std::hex << g.code;
  }
}

}  // namespace
