// What the writer refuses, and how it reports failed writes.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <vector>

#include "pcf/pcf_test_font.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"
#include "platform/text_stream.h"

using namespace pcftest;

namespace {

// Nothing was put into the output block of a file stream.
bool StreamUntouched(const FontStream& s) {
  return s.remaining == static_cast<int32_t>(FontFileOutputBlockBytes);
}

Font ManyGlyphs(int32_t count) {
  Font font = SmallFont({HighBitFirst, HighByteFirst, 1, 1});
  BitmapFont& bf = *font.bitmapFont;
  bf.glyphs.resize(static_cast<size_t>(count));
  bf.glyphCount = count;
  const std::string first(GlyphName(bf.extra->names, 0));
  while (GlyphNameCount(bf.extra->names) < static_cast<size_t>(count))
    AddGlyphName(bf.extra->names, first);
  bf.extra->scalableWidths.resize(static_cast<size_t>(count), 0);
  // The last glyph takes the only code, so its index is the largest one written.
  std::swap(bf.glyphs[0], bf.glyphs.back());
  bf.encodingTable[0] = &bf.glyphs.back();
  return font;
}

}  // namespace

TEST(PcfWriterFailure, MoreThan65535GlyphsIsRefusedBeforeWriting) {
  Font font = ManyGlyphs(65536);
  FontStreamPtr stream = CreateFontStreamOnHandle(::open("/dev/null", O_WRONLY));
  ASSERT_NE(stream, nullptr);
  Failure failure;
  EXPECT_EQ(WritePcfFont(font, *stream, &failure), StatusFailure);
  EXPECT_EQ(failure.reason, "font has 65536 glyphs; PCF glyph indices allow at most 65535");
  EXPECT_TRUE(StreamUntouched(*stream));

  Font limit = ManyGlyphs(65535);
  WriteOutcome out = WriteToBytes(limit);
  ASSERT_EQ(out.status, StatusSuccess) << out.reason;
  PcfFile f = ParsePcf(out.bytes);
  const PcfTocEntry* enc = f.Find(PcfBdfEncodings);
  EXPECT_EQ(f.U16(enc->offset + 14, enc->format), 65534u);
  const PcfTocEntry* m = f.Find(PcfMetrics);
  EXPECT_EQ(f.U16(m->offset + 4, m->format), 65535u);  // compressed count
}

TEST(PcfWriterFailure, ImagesLargerThanTheirTotalCannotGoBackwards) {
  Font font = SmallFont({HighBitFirst, HighByteFirst, 1, 1});
  // The bitmaps table is sized from 0 image bytes but the image takes 2, so it ends
  // 4 bytes past where the encodings table was placed (pad4(24 + 4) = 28 < 30).
  font.bitmapFont->extra->bitmapBytesByPad[0] = 0;
  static std::string printed;
  printed.clear();
  DiagnosticSink previous = SetDiagnosticSink([](int stream, const char* text, size_t length) {
    if (stream == 1) printed.append(text, length);
  });
  WriteOutcome out = WriteToBytes(font);
  SetDiagnosticSink(previous);
  EXPECT_EQ(out.status, StatusBadFile);
  // Bitmaps at 300 + 30 bytes written; the encodings were placed at 300 + 28.
  EXPECT_NE(out.reason.find("328"), std::string::npos) << out.reason;
  EXPECT_NE(out.reason.find("330"), std::string::npos) << out.reason;
  EXPECT_EQ(printed, "can't go backwards... 330 > 328\n");
}

TEST(PcfWriterFailure, FailedWriteIsNotSuccess) {
  // Large enough that a full block is written out while the writer runs.
  std::vector<GlyphPlan> glyphs;
  for (int i = 0; i < int{FontFileOutputBlockBytes / 256 + 40}; ++i) {
    GlyphPlan g;
    g.metrics = {0, 64, 64, 32, 0, 0};
    g.image.assign(8 * 32, 0x5A);
    g.name = std::string("g").append(std::to_string(i));
    g.code = i;
    glyphs.push_back(g);
  }
  Font big = BuildFont({HighBitFirst, HighByteFirst, 1, 1}, glyphs, {});
  FontStreamPtr stream = CreateFontStreamOnHandle(::open("/dev/full", O_WRONLY));
  ASSERT_NE(stream, nullptr);
  Failure failure;
  EXPECT_EQ(WritePcfFont(big, *stream, &failure), StatusFailure);
  EXPECT_EQ(failure.reason, "write failed: " + std::string(std::strerror(ENOSPC)));
  CloseFontFile(std::move(stream));

  // A file that fits one block reaches the device only when the stream is closed.
  Font small = SmallFont({HighBitFirst, HighByteFirst, 1, 1});
  stream = CreateFontStreamOnHandle(::open("/dev/full", O_WRONLY));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(WritePcfFont(small, *stream, &failure), StatusSuccess);
  EXPECT_EQ(CloseFontFile(std::move(stream)), -1);
}

TEST(PcfWriterFailure, FontWithoutGlyphDataIsRefused) {
  Font font;
  FontStreamPtr stream = CreateFontStreamOnHandle(::open("/dev/null", O_WRONLY));
  ASSERT_NE(stream, nullptr);
  Failure failure;
  EXPECT_EQ(WritePcfFont(font, *stream, &failure), StatusFailure);
  EXPECT_FALSE(failure.reason.empty());
  EXPECT_TRUE(StreamUntouched(*stream));
}
