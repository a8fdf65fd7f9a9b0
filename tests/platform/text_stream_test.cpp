/*
 * Exercises buffered text streams through real files, mostly by reading the file back between
 * calls to see which characters have left the buffer. Output is formatted into a stream, goes to
 * the file at a line feed or when the buffer overflows, and is completed by the close, which also
 * reports earlier failures. Input is scanned in pieces, with the character that stops a conversion
 * left for the next call. The standard streams have no file here: their text goes to a
 * process-wide sink, so a test that installs one puts the previous one back.
 */
#include "platform/text_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/format_text.h"
#include "platform/scan_text.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadTextFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

TEST(TextStream, LinesAreWrittenAsTheyEndWithoutTranslation) {
  ScratchDir dir;
  std::string path = dir.File("fonts.dir");
  TextStreamPtr out = OpenTextStream(path.c_str(), "w");
  ASSERT_TRUE(out);
  EXPECT_EQ(PrintToStream(*out, "%d\r\n", 5), 3);
  EXPECT_EQ(ReadTextFile(path), "5\r\n");  // a line feed writes the line out at once
  // The result counts characters, not conversions: 5 for the name, 1 for the space and 3 for -x-
  // make 9. Without a line feed they stay in the buffer, so the file is unchanged until the close.
  EXPECT_EQ(PrintToStream(*out, "%s %s", "a.pcf", "-x-"), 9);
  EXPECT_EQ(ReadTextFile(path), "5\r\n");
  EXPECT_EQ(CloseTextStream(std::move(out)), 0);
  EXPECT_EQ(ReadTextFile(path), "5\r\na.pcf -x-");
}

TEST(TextStream, FullBufferIsWrittenWhenTheNextCharacterComes) {
  ScratchDir dir;
  std::string path = dir.File("long.txt");
  TextStreamPtr out = OpenTextStream(path.c_str(), "wb");
  ASSERT_TRUE(out);
  // This text fills the buffer exactly. Being full does not trigger a write; the y that follows
  // does, and then waits in the buffer itself.
  std::string block(TextStreamBufferSize, 'x');
  PrintToStream(*out, "%s", block);
  EXPECT_EQ(ReadTextFile(path).size(), 0u);
  PrintToStream(*out, "y");
  EXPECT_EQ(ReadTextFile(path), block);
  // A line feed that does not fit waits in the emptied buffer.
  PrintToStream(*out, "%s\n", std::string(TextStreamBufferSize - 1, 'z'));
  // The waiting y and the TextStreamBufferSize - 1 letters z fill the buffer again. The line feed
  // forces that block out, making two blocks in the file, and only the close adds the last byte.
  EXPECT_EQ(ReadTextFile(path).size(), 2u * TextStreamBufferSize);
  EXPECT_EQ(CloseTextStream(std::move(out)), 0);
  EXPECT_EQ(ReadTextFile(path).size(), 2u * TextStreamBufferSize + 1);
  EXPECT_EQ(ReadTextFile(path).back(), '\n');
}

TEST(TextStream, CloseReportsAnyFailedWrite) {
  // Opening /dev/full works but each write to it fails for lack of space, which gives a write
  // error on demand.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TextStreamPtr full = OpenTextStream("/dev/full", "w");
  ASSERT_TRUE(full);
  PrintToStream(*full, "line\n");  // this write-out fails, nothing after it does
  // The failure happened during an earlier print, so the stream has to remember it until the
  // close.
  EXPECT_EQ(CloseTextStream(std::move(full)), -1);

  full = OpenTextStream("/dev/full", "w");
  ASSERT_TRUE(full);
  PrintToStream(*full, "no line end");  // fails at close
  EXPECT_EQ(CloseTextStream(std::move(full)), -1);

  ScratchDir dir;
  std::string path = dir.File("in.txt");
  WriteWholeFile(path, "text");
  TextStreamPtr in = OpenTextStream(path.c_str(), "r");
  ASSERT_TRUE(in);
  // A stream opened for reading refuses the character, and that refusal counts as a failed write
  // at the close below, while the file keeps its text.
  EXPECT_EQ(TextStreamPutCharacter(*in, 'x'), -1);
  EXPECT_EQ(CloseTextStream(std::move(in)), -1);
  EXPECT_EQ(ReadTextFile(path), "text");
  EXPECT_EQ(CloseTextStream(TextStreamPtr()), -1);
}

TEST(TextStream, ModesAndOpenFailures) {
  ScratchDir dir;
  std::string path = dir.File("data.txt");
  WriteWholeFile(path, "abc");
  struct Case {
    const char* mode;
    bool opens;
  } cases[] = {{"r", true},    {"rb", true},  {"sr", true},  {"rt", false},
               {"r+t", false}, {"", false},   {"a", false},  {"ab", false},
               {"x", false},   {"br", false}, {"ss", false}, {"rw", false}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<bool>(OpenTextStream(path.c_str(), c.mode)), c.opens) << c.mode;
  EXPECT_FALSE(OpenTextStream(dir.File("missing").c_str(), "r"));
  EXPECT_FALSE(OpenTextStream(path.c_str(), nullptr));

  TextStreamPtr in = OpenTextStream(path.c_str(), "rb");
  ASSERT_TRUE(in);
  char word[8];
  EXPECT_EQ(ScanStream(*in, "%s", word), 1);
  // Finding abc also shows that no open in the loop above emptied the file, not even the refused
  // r+t.
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(CloseTextStream(std::move(in)), 0);

  // '+' creates or truncates, also with 'r'.
  TextStreamPtr both = OpenTextStream(path.c_str(), "r+b");
  ASSERT_TRUE(both);
  // The old contents are gone at the open, so reading meets the end at once; the stream must still
  // accept output after that.
  EXPECT_EQ(TextStreamGetCharacter(*both), -1);
  PrintToStream(*both, "new");
  EXPECT_EQ(CloseTextStream(std::move(both)), 0);
  EXPECT_EQ(ReadTextFile(path), "new");
}

TEST(TextStream, ReadingAcrossLoadsPutsBackTheStopCharacter) {
  ScratchDir dir;
  std::string path = dir.File("numbers.txt");
  std::string text;
  // Each seventh number ends a line: 6 is followed by CR LF, 7 by a space. The text comes to 1132
  // bytes, 790 of them digits.
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + (i % 7 == 6 ? "\r\n" : " ");
  WriteWholeFile(path, text);
  TextStreamPtr in = OpenTextStream(path.c_str(), "r");
  ASSERT_TRUE(in);
  for (int i = 0; i < 300; ++i) {
    int32_t value = -1;
    ASSERT_EQ(ScanStream(*in, "%d", &value), 1) << i;
    EXPECT_EQ(value, i);
    char stop = 0;
    // %c does not skip white space, so it sees the very character that stopped %d. After a CR the
    // LF is still unread, and the next %d skips it as white space.
    ASSERT_EQ(ScanStream(*in, "%c", &stop), 1);  // the character that ended the number
    EXPECT_EQ(stop, i % 7 == 6 ? '\r' : ' ');
  }
  int32_t value = 0;
  EXPECT_EQ(ScanStream(*in, "%d", &value), -1);
  EXPECT_EQ(TextStreamGetCharacter(*in), -1);
  EXPECT_EQ(TextStreamGetCharacter(*in), -1);
  // The bytes of earlier loads plus those in the present one must add up to the file size, so
  // meeting the end repeatedly may not count anything twice.
  EXPECT_EQ(in->earlierBytes + (in->limit - in->start), static_cast<int64_t>(text.size()));
}

TEST(TextStream, FontsScaleStyleRecords) {
  ScratchDir dir;
  std::string path = dir.File("fonts.scale");
  WriteWholeFile(path, "5\r\n a.pcf  -a-one\r\n\n\tb.pcf\n-b two\nlast.pcf\n");
  TextStreamPtr in = OpenTextStream(path.c_str(), "r");
  ASSERT_TRUE(in);
  int32_t count = 0;
  // White space in a format matches a run of any length, so the line feed here takes CR LF and
  // also the blank before a.pcf.
  EXPECT_EQ(ScanStream(*in, "%d\n", &count), 1);
  EXPECT_EQ(count, 5);
  char file[1024], font[1024];
  EXPECT_EQ(ScanStream(*in, "%s %[^\n]\n", file, font), 2);
  EXPECT_STREQ(file, "a.pcf");
  // The set excludes only the line feed, so the CR of a CR LF line ending stays in the name.
  EXPECT_STREQ(font, "-a-one\r");
  EXPECT_EQ(ScanStream(*in, "%s %[^\n]\n", file, font), 2);  // the name on the next line
  EXPECT_STREQ(file, "b.pcf");
  EXPECT_STREQ(font, "-b two");
  // The blank in the format consumes the final line feed, and the data ends before the second
  // conversion: one field was stored, so the result is 1 and not -1.
  EXPECT_EQ(ScanStream(*in, "%s %[^\n]\n", file, font), 1);
  EXPECT_STREQ(file, "last.pcf");
  EXPECT_EQ(ScanStream(*in, "%s %[^\n]\n", file, font), -1);
}

std::vector<std::pair<int, std::string>> received;
// Copies exactly length characters, so the record neither needs a terminator nor depends on the
// text after the call returns.
void Record(int stream, const char* text, size_t length) {
  received.emplace_back(stream, std::string(text, length));
}

TEST(TextStream, StandardStreamsGoToTheSink) {
  received.clear();
  DiagnosticSink previous = SetDiagnosticSink(Record);
  EXPECT_EQ(PrintToStream(StandardError(), "Duplicate font names %s\n", "x"), 23);
  EXPECT_EQ(PrintDiagnostic("can't go backwards... %d > %d\n", 9, 4), 28);
  std::string longLine(300, 'q');
  PrintToStream(StandardError(), "%s", longLine);
  SetDiagnosticSink(previous);

  ASSERT_EQ(received.size(), 5u);
  // The sink tells the sources apart by number: 2 for standard error and 1 for PrintDiagnostic.
  EXPECT_EQ(received[0], std::make_pair(2, std::string("Duplicate font names x\n")));
  EXPECT_EQ(received[1], std::make_pair(1, std::string("can't go backwards... 9 > 4\n")));
  EXPECT_EQ(received[2].second.size(), 127u);  // the collector holds 127 characters
  EXPECT_EQ(received[3].second.size(), 127u);
  // The 300 characters arrive in pieces: 300 - 2 * 127 = 46 are left for the last, which is
  // delivered without a line feed.
  EXPECT_EQ(received[4].second.size(), 46u);

  int32_t value = 0;
  EXPECT_EQ(ScanStream(StandardInput(), "%d", &value), -1);
}

TEST(TextStream, DefaultSinkShowsNothing) {
  testsupport::StandardErrorCapture capture;
  ASSERT_TRUE(capture.ok());
  PrintToStream(StandardError(), "out of memory\n");
  PrintDiagnostic("bad format for %s file\n", "fonts.scale");
  DiagnosticSink previous = SetDiagnosticSink(ForwardDiagnosticsToStandardError);
  PrintToStream(StandardError(), "forwarded %d\n", 1);
  SetDiagnosticSink(previous);
  // Only the line printed while forwarding was installed appears; the two earlier messages were
  // dropped, not held back for a later sink.
  EXPECT_EQ(capture.Finish(), "forwarded 1\n");
}

}  // namespace
