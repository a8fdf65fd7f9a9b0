// A font reads alike however its input is split into blocks. Lines taken straight from a
// block, the short-row loops and the blank-line skip only run where a line lies whole in
// one block; one byte per refill never lets them run, so it is the reading to match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bdf/bdf_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"

namespace {

// Hands out the text in refills of the given sizes, cycled.
struct SplitSource : FontStreamSource {
  std::string text;
  size_t offset = 0;
  std::vector<size_t> sizes;
  size_t next = 0;
};

int SplitRefill(FontStream& stream, int) {
  auto& source = static_cast<SplitSource&>(*stream.source);
  const size_t want =
      std::min(source.sizes[source.next++ % source.sizes.size()], size_t{FontStreamBlockSize});
  const size_t n = std::min(source.text.size() - source.offset, want);
  std::memcpy(stream.bytes, source.text.data() + source.offset, n);
  source.offset += n;
  return HandOutBlock(stream, static_cast<int32_t>(n));
}

struct BytesSink : FontStreamSource {
  std::vector<uint8_t> bytes;
};

int SinkWriteOut(FontStream& stream, int byte) {
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  static_cast<BytesSink&>(*stream.source)
      .bytes.insert(static_cast<BytesSink&>(*stream.source).bytes.end(), stream.bytes,
                    stream.cursor);
  const int count = static_cast<int>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  stream.remaining = FontStreamBlockSize;
  return count;
}

int SinkClose(FontStream& stream, int) {
  return stream.cursor != stream.bytes ? SinkWriteOut(stream, -1) : 0;
}
int NothingToClose(FontStream&, int) { return 0; }

struct Outcome {
  StatusCode status = 0;
  Failure error;
  std::vector<uint8_t> pcf;
  bool operator==(const Outcome& o) const {
    return status == o.status && error.line == o.error.line && error.reason == o.error.reason &&
           pcf == o.pcf;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << o.status << " " << o.error.reason << " at line " << o.error.line << ", "
             << o.pcf.size() << " PCF bytes";
}

Outcome ReadSplit(const std::string& text, std::vector<size_t> sizes) {
  auto source = std::make_unique<SplitSource>();
  source->text = text;
  source->sizes = std::move(sizes);
  std::unique_ptr<FontStreamSource> in = std::move(source);
  FontStreamPtr stream = MakeFontStream(in, SplitRefill, SkipByRefilling, NothingToClose);
  Outcome outcome;
  Font font;
  outcome.status = ReadBdfFont(font, *stream, LowBitFirst, HighByteFirst, 4, 2, &outcome.error);
  if (outcome.status != StatusSuccess) return outcome;
  std::unique_ptr<FontStreamSource> out = std::make_unique<BytesSink>();
  FontStreamPtr sink = MakeFontStream(out, SinkWriteOut, nullptr, SinkClose);
  sink->remaining = FontStreamBlockSize;
  EXPECT_EQ(WritePcfFont(font, *sink), StatusSuccess);
  sink->closed = true;
  SinkClose(*sink, 1);
  outcome.pcf = static_cast<BytesSink&>(*sink->source).bytes;
  return outcome;
}

// Glyph blocks in every form the reader meets: rows of one to five bytes, odd and
// lower-case digits, rows too long, too short or with text after the digits, zero-width
// and zero-height boxes, carriage returns, blank and COMMENT lines, runs of blank lines.
std::string FontText(std::mt19937& random) {
  auto pick = [&random](std::initializer_list<std::string> forms) {
    return forms.begin()[random() % forms.size()];
  };
  auto end = [&] {
    return random() % 6 ? std::string("\n")
                        : pick({"\r\n", " \n", "\n\n", "\nCOMMENT x\n", "\r\n\r\n"});
  };
  std::string text =
      "STARTFONT 2.1\nFONT -test-split\nSIZE 12 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
      "STARTPROPERTIES 2\nFONT_ASCENT 6\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 120\n";
  for (int i = 0; i < 120; ++i) {
    const int w = random() % 9 == 0 ? 0 : static_cast<int>(random() % 40),
              h = static_cast<int>(random() % 5);
    text += "STARTCHAR g" + std::to_string(i) + end() + "ENCODING " + std::to_string(32 + i) +
            end() + "SWIDTH 500 0" + end() + "DWIDTH" + pick({" ", "\t", " +", " 0"}) + "8 0" +
            end() + "BBX " + std::to_string(w) + " " + std::to_string(h) + " 0 -1" + end() +
            "BITMAP" + end();
    for (int r = 0; r < h; ++r) {
      std::string row;
      // A row line left empty would be skipped as a blank line.
      const int digits = std::max(
          1, 2 * ((w + 7) / 8) + (random() % 8 == 0 ? static_cast<int>(random() % 5) - 2 : 0));
      for (int d = 0; d < digits; ++d) row += "0123456789ABCDEFabcdef"[random() % 22];
      if (random() % 10 == 0) row += pick({" ", "\t", "G", " 1", std::string("\0AB", 3)});
      text += row + end();
    }
    if (random() % 20 == 0) text += std::string(random() % 30, '\n');
    text += "ENDCHAR" + end();
  }
  return text + "ENDFONT\n";
}

TEST(BdfBlockSplit, EverySplitOfTheInputReadsAlike) {
  std::mt19937 random(7);
  const std::string text = FontText(random);
  const Outcome whole = ReadSplit(text, {FontStreamBlockSize});
  ASSERT_EQ(whole.status, StatusSuccess) << whole;
  EXPECT_EQ(ReadSplit(text, {1}), whole) << "one byte per refill";
  // A block boundary at every offset of the glyph section.
  for (size_t at = text.find("STARTCHAR"); at < text.size(); at += 1 + at % 3) {
    ASSERT_EQ(ReadSplit(text, {at, FontStreamBlockSize}), whole) << "boundary after byte " << at;
  }
}

TEST(BdfBlockSplit, DamagedTextReadsAlikeWhateverTheSplit) {
  std::mt19937 random(11);
  const std::string bytes[] = {" ", "\t", "\r", "\n",   std::string(1, '\0'),
                               "-", "0",  "G",  "\r\n", "\n\n"};
  for (int n = 0; n < 300; ++n) {
    std::string text = FontText(random);
    for (int k = 0; k < n % 4; ++k) {
      const size_t at = random() % text.size();
      const std::string& b = bytes[random() % std::size(bytes)];
      if (random() % 2)
        text.insert(at, b);
      else
        text.replace(at, 1, b);
    }
    if (n % 5 == 4) text.resize(random() % text.size());  // the end of input anywhere
    const Outcome whole = ReadSplit(text, {FontStreamBlockSize});
    EXPECT_EQ(ReadSplit(text, {1}), whole) << "case " << n;
    EXPECT_EQ(ReadSplit(text, {1 + random() % 97, FontStreamBlockSize, 1 + random() % 8192}), whole)
        << "case " << n;
  }
}

}  // namespace
