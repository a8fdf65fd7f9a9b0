/*
 * Runs the BDF line reader and the field scanners over short texts held in memory and compares the
 * outcome with hand-written results. ReadLines feeds a text through a memory stream, drains the
 * reader until it gives no further line, and returns the lines together with how the reading
 * ended. The scanner tests need no stream: they lay a BdfLine or a BdfCursor straight over a C
 * string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "font/bdf_lines.h"
#include "font/bdf_scan.h"
#include "platform/font_stream.h"

namespace {

struct Line {
  std::string text;
  int64_t number;
  bool operator==(const Line&) const = default;
};

// Lets GoogleTest print a line readably, such as 6:'B2x', when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Line& line) {
  return os << line.number << ":'" << line.text << "'";
}

struct ReadAll {
  std::vector<Line> lines;
  bool tooLong = false;
  int64_t endLine = 0;
};

ReadAll ReadLines(const std::string& data) {
  FontStreamPtr stream = OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  BdfLineReader reader(*stream);
  ReadAll all;
  while (ReadBdfLine(reader)) {
    all.lines.push_back({std::string(reader.line.text, static_cast<size_t>(reader.line.length)), reader.lineNumber});
  }
  all.tooLong = reader.tooLong;
  // A line over the length limit ends the loop just as the end of the data does, so tooLong
  // decides which number is kept: that of the offending line, or the one BdfEndLineNumber gives.
  all.endLine = reader.tooLong ? reader.lineNumber : BdfEndLineNumber(reader);
  return all;
}

TEST(BdfLines, SkipsBlankAndCommentLinesDropsCarriageReturnsAndCountsEveryLine) {
  const ReadAll all = ReadLines("A 1\r\n\nCOMMENT x\n\r\nCOMMENTS y\nB\r2\rx\nCOMMENTARY\n  \nC\n");
  const std::vector<Line> expected = {{"A 1", 1}, {"B2x", 6}, {"  ", 8}, {"C", 9}};
  EXPECT_EQ(all.lines, expected);
  EXPECT_FALSE(all.tooLong);
  EXPECT_EQ(all.endLine, 9);
}

TEST(BdfLines, LastLineWithoutLineFeedIsNeverSeen) {
  const ReadAll all = ReadLines("STARTFONT 2.1\nENDFONT");
  ASSERT_EQ(all.lines.size(), 1u);
  EXPECT_EQ(all.lines[0].text, "STARTFONT 2.1");
  EXPECT_EQ(all.endLine, 2);  // the unterminated last line
  EXPECT_TRUE(ReadLines("").lines.empty());
}

TEST(BdfLines, TextEndsAtAZeroByte) {
  const ReadAll all = ReadLines(std::string("AB\0CD\n\0tail\nE\n", 14));
  const std::vector<Line> expected = {{"AB", 1}, {"E", 3}};
  EXPECT_EQ(all.lines, expected);
}

TEST(BdfLines, LongLinesAndLinesAcrossBlocksAreWhole) {
  // Lines of every length around the 8192-byte block boundary, one far longer than a block.
  std::string data;
  std::vector<Line> expected;
  int64_t number = 0;
  // The first two lines take 8181 and 6 bytes with their ends, so the third starts at offset 8187
  // and its last letter falls at 8192, in the second block.
  for (size_t length : {8180u, 5u, 6u, 7u, 8u, 9u, 10u, 30000u, 1u, 1023u, 1024u, 1500u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + length) % 26);
    data += text + (length % 3 == 0 ? "\r\n" : "\n");
    expected.push_back({text, ++number});
  }
  EXPECT_EQ(ReadLines(data).lines, expected);
}

TEST(BdfLines, LineOfMoreThanOneMebibyteFails) {
  const std::string limit(static_cast<size_t>(MaxBdfLineLength), 'x');
  ReadAll fits = ReadLines("A\n" + limit + "\r\nB\n");
  ASSERT_EQ(fits.lines.size(), 3u);
  EXPECT_EQ(fits.lines[1].text.size(), limit.size());
  EXPECT_FALSE(fits.tooLong);

  ReadAll over = ReadLines("A\n" + limit + "x\nB\n");
  EXPECT_EQ(over.lines.size(), 1u);
  EXPECT_TRUE(over.tooLong);
  EXPECT_EQ(over.endLine, 2);
}

TEST(BdfLines, KeywordPrefix) {
  const BdfLine line{"ENDCHARX", 8};
  EXPECT_TRUE(HasKeywordPrefix(line, "ENDCHAR"));
  EXPECT_TRUE(HasKeywordPrefix(line, "END"));
  EXPECT_FALSE(HasKeywordPrefix(BdfLine{"ENDCHA", 6}, "ENDCHAR"));
  EXPECT_FALSE(HasKeywordPrefix(BdfLine{"endchar", 7}, "ENDCHAR"));
}

TEST(BdfScan, KeywordIntegersFollowTheFormatRules) {
  struct Case {
    const char* text;
    int count;
    std::vector<int32_t> values;
  };
  // Two values at most are asked for, so a third number is left alone. 4294967361 is 2^32 + 65,
  // which leaves 65 in 32 bits.
  const Case cases[] = {
      {"ENCODING 65", 1, {65}},
      {"ENCODING -1 65", 2, {-1, 65}},
      {"ENCODING65", 1, {65}},              // a blank in the format matches no blank too
      {"ENCODING\t+7\v-8", 2, {7, -8}},
      {"ENCODING 65x 66", 1, {65}},
      {"ENCODING 65 ", 1, {65}},
      {"ENCODING - 5", 0, {}},              // a sign needs a digit
      {"ENCODING", 0, {}},
      {"ENCODINGS 5", 0, {}},
      {"encoding 5", 0, {}},
      {"ENCODING 4294967361", 1, {65}},    // wraps at 32 bits
      {"ENCODING -2147483648 2147483648", 2, {INT32_MIN, INT32_MIN}},
      {"ENCODING 1 2 3", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    int32_t values[2] = {0, 0};
    const BdfLine line{c.text, static_cast<int32_t>(std::strlen(c.text))};
    EXPECT_EQ(ScanBdfKeywordInts(line, "ENCODING", values, 2), c.count) << c.text;
    for (int i = 0; i < c.count && i < static_cast<int>(c.values.size()); ++i) {
      EXPECT_EQ(values[i], c.values[static_cast<size_t>(i)]) << c.text;
    }
  }
}

TEST(BdfScan, FloatFields) {
  struct Case {
    const char* text;
    bool ok;
    float value;
    const char* rest;
  };
  const float inf = INFINITY;
  const Case cases[] = {
      {"12 75", true, 12.0f, " 75"},       {" 12.5x", true, 12.5f, "x"},
      {".5", true, 0.5f, ""},              {"7.", true, 7.0f, ""},
      {"+1e1 2", true, 10.0f, " 2"},       {"-2.5E-1", true, -0.25f, ""},
      {"3e", true, 3.0f, "e"},             {"3e+", true, 3.0f, "e+"},
      {"1e40", true, inf, ""},             {"-1e40", true, -inf, ""},
      {"1e-60", true, 0.0f, ""},           {"0.1", true, 0.1f, ""},
      {"inf", false, 0, ""},               {"nan", false, 0, ""},
      {"0x10", true, 0.0f, "x10"},         {".", false, 0, ""},
      {"-", false, 0, ""},                 {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    BdfCursor cursor{c.text, c.text + std::strlen(c.text)};
    // No case expects -99, so a scan that reports success without storing a value is caught.
    float value = -99.0f;
    ASSERT_EQ(ScanBdfFloat(cursor, value), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(value, c.value) << c.text;
    // The remaining text shows where the cursor stopped: with 3e+ it stands at the e, because an
    // exponent without digits does not belong to the number.
    EXPECT_EQ(std::string(cursor.p, cursor.end), c.rest) << c.text;
  }
}

TEST(BdfScan, WordsAreRunsOfNonWhiteSpace) {
  const char* text = " \tPIXEL_SIZE  12 \xA0x ";
  BdfCursor c{text, text + std::strlen(text)};
  std::vector<std::string> words;
  const char* word = nullptr;
  int32_t length = 0;
  while (ScanBdfWord(c, word, length)) words.emplace_back(word, static_cast<size_t>(length));
  // Trailing blanks make no word; bytes from 0x80 up are not white space.
  EXPECT_EQ(words, (std::vector<std::string>{"PIXEL_SIZE", "12", "\xA0x"}));
}

}  // namespace
