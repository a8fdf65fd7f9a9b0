/*
 * Checks the layer that cuts a font stream into numbered lines, before any keyword is interpreted.
 * Most tests build a text in memory, run it through ReadLines and compare the lines and line
 * numbers that come back. Lines the reader drops still have to count, since the numbers are
 * positions in the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bdf/bdf_lines.h"
#include "platform/font_stream.h"

namespace {

struct Line {
  std::string text;
  int64_t number;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& line) {
  return os << line.number << ":'" << line.text << "'";
}

// What a complete pass over an input gives: the lines delivered, and why and where the reading
// stopped.
struct ReadAll {
  std::vector<Line> lines;
  bool tooLong = false;
  int64_t endLine = 0;
};

ReadAll ReadLines(const std::string& data) {
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  BdfLineReader reader(*stream);
  ReadAll all;
  while (ReadBdfLine(reader)) {
    // Copied out by pointer and length, so the lines can be compared after the reader and its
    // stream are gone.
    all.lines.push_back({std::string(reader.line.text, static_cast<size_t>(reader.line.length)),
                         reader.lineNumber});
  }
  all.tooLong = reader.tooLong;
  // After an overlong line the reader's own number names that line; otherwise the end of input has
  // its own count, which includes lines skipped after the last one delivered.
  all.endLine = reader.tooLong ? reader.lineNumber : BdfEndLineNumber(reader);
  return all;
}

TEST(BdfLines, SkipsBlankAndCommentLinesDropsCarriageReturnsAndCountsEveryLine) {
  const ReadAll all = ReadLines("A 1\r\n\nCOMMENT x\n\r\nCOMMENTS y\nB\r2\rx\nCOMMENTARY\n  \nC\n");
  // COMMENT matches as a prefix, so COMMENTS and COMMENTARY go too. Carriage returns vanish even
  // inside a line, but a line of two blanks is not empty and is kept.
  const std::vector<Line> expected = {{"A 1", 1}, {"B2x", 6}, {"  ", 8}, {"C", 9}};
  EXPECT_EQ(all.lines, expected);
  EXPECT_FALSE(all.tooLong);
  EXPECT_EQ(all.endLine, 9);
}

// Runs of blank lines are passed at once; they must still count, also across blocks and
// up to the end of the input.
TEST(BdfLines, RunsOfBlankLinesCountWhereverTheyEnd) {
  for (size_t run :
       {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{8191}, size_t{8192}, size_t{30000}}) {
    const std::string blank(run, '\n');
    const ReadAll all =
        ReadLines("A\n" + blank + "B\n" + blank + "\r\nCOMMENT c\n" + blank + "C\n" + blank);
    const int64_t n = static_cast<int64_t>(run);
    const std::vector<Line> expected = {{"A", 1}, {"B", n + 2}, {"C", 3 * n + 5}};
    EXPECT_EQ(all.lines, expected) << run << " blank lines";
    EXPECT_EQ(all.endLine, 4 * n + 5) << run << " blank lines";
  }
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
  for (size_t length : {8180u, 5u, 6u, 7u, 8u, 9u, 10u, 30000u, 1u, 1023u, 1024u, 1500u}) {
    std::string text;
    // Neighbouring letters differ, so a lost or repeated byte shows. The third line starts at byte
    // 8187 and its last letter is byte 8192, the first of the second block.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + length) % 26);
    data += text + (length % 3 == 0 ? "\r\n" : "\n");
    expected.push_back({text, ++number});
  }
  EXPECT_EQ(ReadLines(data).lines, expected);
}

TEST(BdfLines, LineOfMoreThanOneMebibyteFails) {
  const std::string limit(static_cast<size_t>(MaxBdfLineLength), 'x');
  // The carriage return does not count towards the limit.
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

}  // namespace
