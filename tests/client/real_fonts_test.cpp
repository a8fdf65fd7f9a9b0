// Fonts no one here made, unpacked by scripts/fetch_real_fonts.sh: every console font of
// console-setup-linux read and written as BDF (FreeType shows its glyphs) and as PSF2 (a
// PSF2 comes back as it was, a PSF1 with the same glyphs and table, as kbd's psfgettable
// prints it), and Unifont's .hex against the PCF of xfonts-unifont.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "client/glyph_view.h"
#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "support/test_support.h"

namespace client {
namespace {

using Bytes = std::vector<uint8_t>;

const std::string RealFonts = NORVANE_REAL_FONTS "/root";

bool HaveRealFonts() { return testsupport::FileExists(RealFonts + "/usr/share/consolefonts"); }

uint32_t Lsb32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// A console font's header and glyphs, parsed here apart from the reader under test.
struct Console {
  int version = 0;
  uint32_t count = 0, width = 0, height = 0, rowBytes = 0;
  size_t glyphsAt = 0;
  Bytes bytes;
};

bool ParseConsole(Bytes bytes, Console& c) {
  c.bytes = std::move(bytes);
  const Bytes& b = c.bytes;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    c.version = 1;
    c.count = (b[2] & 1) ? 512 : 256;
    c.width = 8;
    c.height = b[3];
    c.glyphsAt = 4;
  } else if (b.size() >= 32 && Lsb32(b, 0) == 0x864AB572) {
    c.version = 2;
    c.glyphsAt = Lsb32(b, 8);
    c.count = Lsb32(b, 16);
    c.height = Lsb32(b, 24);
    c.width = Lsb32(b, 28);
  } else {
    return false;
  }
  c.rowBytes = (c.width + 7) / 8;
  return c.glyphsAt + size_t{c.count} * c.rowBytes * c.height <= b.size();
}

// The glyph images with the bits right of the width cleared: a few fonts leave ink there,
// which no console draws and no reader keeps.
Bytes CleanGlyphs(const Console& c) {
  Bytes glyphs(c.bytes.begin() + static_cast<long>(c.glyphsAt),
               c.bytes.begin() + static_cast<long>(c.glyphsAt + size_t{c.count} * c.rowBytes *
                                                                    c.height));
  const uint32_t spare = c.rowBytes * 8 - c.width;
  if (spare > 0) {
    const uint8_t mask = static_cast<uint8_t>(0xFF << spare);
    for (size_t i = c.rowBytes - 1; i < glyphs.size(); i += c.rowBytes) glyphs[i] &= mask;
  }
  return glyphs;
}

std::string Psfgettable(const std::string& path) {
  std::string out;
  if (testsupport::RunCommand("psfgettable '" + path + "' 2>&1", &out) != 0) return "failed: " + out;
  return out;
}

TEST(RealConsoleFonts, EachIsReadAndWrittenBackAsPsf2AndBdf) {
  if (!HaveRealFonts()) GTEST_SKIP() << "no real fonts: run scripts/fetch_real_fonts.sh build/real-fonts";
  ASSERT_TRUE(testsupport::HaveProgram("psfgettable")) << "kbd is installed by install_deps.sh";
  const auto started = std::chrono::steady_clock::now();
  const std::string folder = RealFonts + "/usr/share/consolefonts";
  std::vector<std::string> names = testsupport::DirectoryEntries(folder);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.find(".psf") == std::string::npos; }),
              names.end());
  ASSERT_EQ(names.size(), 456u);
  testsupport::ScratchDir dir;
  OutputForm psf, bdf;
  psf.format = FindFontFormat("psf");
  bdf.format = FindFontFormat("bdf");
  int versions[3] = {0, 0, 0};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (HasFailure()) break;  // the first font that fails tells enough
    const std::string input = folder + "/" + name;
    // The original, decompressed, for psfgettable and the comparison.
    const std::string original = dir.File("original.psf");
    ASSERT_EQ(testsupport::RunCommand("gzip -dc '" + input + "' > '" + original + "'"), 0);
    Console source, written;
    ASSERT_TRUE(ParseConsole(testsupport::ReadWholeFile(original), source));
    ++versions[source.version];

    ConvertDetail detail;
    ASSERT_EQ(ConvertFontFile(input, dir.File("back.psf"), GlyphFormat{}, &detail, psf), ConvertOk)
        << detail.reason;
    ASSERT_TRUE(ParseConsole(testsupport::ReadWholeFile(dir.File("back.psf")), written));
    EXPECT_EQ(written.version, 2);
    EXPECT_EQ(written.count, source.count);
    EXPECT_EQ(written.width, source.width);
    EXPECT_EQ(written.height, source.height);
    EXPECT_TRUE(CleanGlyphs(written) == CleanGlyphs(source)) << "the glyphs differ";
    if (source.version == 2) {
      // Byte for byte, but for the bits right of the width.
      Bytes expected = source.bytes;
      const Bytes clean = CleanGlyphs(source);
      std::copy(clean.begin(), clean.end(), expected.begin() + static_cast<long>(source.glyphsAt));
      EXPECT_TRUE(written.bytes == expected) << "the PSF2 does not come back as it was";
    }
    EXPECT_EQ(Psfgettable(dir.File("back.psf")), Psfgettable(original));

    // As BDF, FreeType shows each code's glyph: the cell's pixels from the font's baseline.
    ASSERT_EQ(ConvertFontFile(input, dir.File("c.bdf"), GlyphFormat{}, &detail, bdf), ConvertOk)
        << detail.reason;
    Font font;
    ASSERT_EQ(ReadFontFile(input, GlyphFormat{}, font, &detail), ConvertOk);
    const int ascent = font.fontInfo.cellAscent;
    FontView seen;
    std::string error;
    ASSERT_TRUE(LoadFreeTypeView(dir.File("c.bdf"), seen, &error)) << error;
    FontView expected;
    const FontInfo& info = font.fontInfo;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
      const int32_t entry = EncodingIndexOfCode(info, code);
      if (entry < 0 || font.bitmapFont->encodingTable[static_cast<size_t>(entry)] == nullptr) continue;
      const size_t glyph = static_cast<size_t>(
          GlyphIndex(*font.bitmapFont, font.bitmapFont->encodingTable[static_cast<size_t>(entry)]));
      GlyphView view{code, static_cast<int32_t>(source.width), {}};
      const size_t at = source.glyphsAt + glyph * source.rowBytes * source.height;
      for (uint32_t r = 0; r < source.height; ++r) {
        for (uint32_t x = 0; x < source.width; ++x) {
          if (source.bytes[at + r * source.rowBytes + x / 8] & (0x80 >> (x % 8))) {
            view.ink.push_back(PackPixel(static_cast<int32_t>(x), ascent - static_cast<int32_t>(r)));
          }
        }
      }
      std::sort(view.ink.begin(), view.ink.end());
      expected.push_back(std::move(view));
    }
    size_t differing = 0;
    const std::vector<std::string> differences = CompareViews(expected, seen, 3, &differing);
    EXPECT_EQ(differing, 0u) << (differences.empty() ? "" : differences.front());
  }
  EXPECT_GT(versions[1], 200);
  EXPECT_GT(versions[2], 200);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%zu console fonts in %.1f s\n", names.size(), seconds);
}

// Unifont's .hex, read by the reader under test and written as BDF, shows what FreeType
// shows of xfonts-unifont's PCF, glyph for glyph.
TEST(RealUnifont, HexHasTheGlyphsOfThePackagedPcf) {
  if (!HaveRealFonts()) GTEST_SKIP() << "no real fonts: run scripts/fetch_real_fonts.sh build/real-fonts";
  const std::string hex = "/usr/share/unifont/unifont.hex";
  ASSERT_TRUE(testsupport::FileExists(hex)) << "unifont is installed by install_deps.sh";
  testsupport::ScratchDir dir;
  OutputForm bdf;
  bdf.format = FindFontFormat("bdf");
  ConvertDetail detail;
  ASSERT_EQ(ConvertFontFile(hex, dir.File("u.bdf"), GlyphFormat{}, &detail, bdf), ConvertOk)
      << detail.reason;
  FontView fromHex, fromPcf;
  std::string error;
  ASSERT_TRUE(LoadFreeTypeView(dir.File("u.bdf"), fromHex, &error)) << error;
  ASSERT_TRUE(LoadFreeTypeView(RealFonts + "/usr/share/fonts/X11/misc/unifont.pcf.gz", fromPcf,
                               &error))
      << error;
  EXPECT_EQ(fromHex.size(), 57086u);
  size_t differing = 0;
  const std::vector<std::string> differences = CompareViews(fromPcf, fromHex, 5, &differing);
  EXPECT_EQ(differing, 0u) << (differences.empty() ? "" : differences.front());

  // The cell and name as Unifont's own font has them.
  Font font;
  ASSERT_EQ(ReadFontFile(hex, GlyphFormat{}, font, &detail), ConvertOk);
  Font packaged;
  ASSERT_EQ(ReadFontFile(RealFonts + "/usr/share/fonts/X11/misc/unifont.pcf.gz", GlyphFormat{},
                         packaged, &detail),
            ConvertOk);
  EXPECT_EQ(font.fontInfo.cellAscent, packaged.fontInfo.cellAscent);
  EXPECT_EQ(font.fontInfo.cellDescent, packaged.fontInfo.cellDescent);
  EXPECT_EQ(font.fontInfo.defaultChar, packaged.fontInfo.defaultChar);
  for (const char* name : {"FONT", "FAMILY_NAME", "WEIGHT_NAME", "SPACING", "CHARSET_REGISTRY"}) {
    EXPECT_EQ(FontStringProperty(font.fontInfo, name), FontStringProperty(packaged.fontInfo, name))
        << name;
  }
}

}  // namespace
}  // namespace client

namespace client {
namespace {

// Each strike of the Terminus OTB files of fonts-terminus-otb, read by the reader under test
// and written as PCF, shows what FreeType shows of the same size of xfonts-terminus's PCF.
TEST(RealTerminus, OtbStrikesHaveTheGlyphsOfThePackagedPcfs) {
  if (!HaveRealFonts()) GTEST_SKIP() << "no real fonts: run scripts/fetch_real_fonts.sh build/real-fonts";
  const std::string otbs = RealFonts + "/usr/share/fonts/opentype/terminus/";
  const std::string pcfs = RealFonts + "/usr/share/fonts/X11/misc/";
  testsupport::ScratchDir dir;
  int compared = 0;
  for (const auto& [otb, weight] : {std::pair{"terminus-normal.otb", 'n'}, std::pair{"terminus-bold.otb", 'b'}}) {
    for (const int size : {12, 14, 16, 18, 20, 22, 24, 28, 32}) {
      SCOPED_TRACE(std::string(otb) + " " + std::to_string(size));
      OutputForm form;
      form.strike = size;
      ConvertDetail detail;
      ASSERT_EQ(ConvertFontFile(otbs + otb, dir.File("t.pcf"), GlyphFormat{}, &detail, form), ConvertOk)
          << detail.reason;
      FontView ours, packaged;
      std::string error;
      ASSERT_TRUE(LoadFreeTypeView(dir.File("t.pcf"), ours, &error)) << error;
      ASSERT_TRUE(LoadFreeTypeView(pcfs + "ter-u" + std::to_string(size) + weight + "_unicode.pcf.gz",
                                   packaged, &error))
          << error;
      size_t differing = 0;
      const std::vector<std::string> differences = CompareViews(packaged, ours, 3, &differing);
      EXPECT_EQ(differing, 0u) << (differences.empty() ? "" : differences.front());
      EXPECT_GT(ours.size(), 1000u);
      ++compared;
    }
  }
  EXPECT_EQ(compared, 18);
}

}  // namespace
}  // namespace client
