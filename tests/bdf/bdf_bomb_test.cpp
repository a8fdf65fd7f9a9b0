// Fonts in compressed files that inflate to gigabytes of blank lines: refused at the
// limit on decoded bytes within a fraction of a second, while a font padded with blank
// lines below the limit still reads (and the blank lines cost little).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "bdf/bdf_reader.h"
#include "platform/decoded_stream.h"
#include "platform/font_stream.h"
#include "support/bomb_files.h"
#include "support/test_support.h"

namespace {

const std::string Head = "STARTFONT 2.1\nFONT bomb\nSIZE 8 75 75\nFONTBOUNDINGBOX 2 2 0 0\n";
const std::string Tail =
    "STARTPROPERTIES 2\nFONT_ASCENT 2\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR a\n"
    "ENCODING 97\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\nENDFONT\n";

struct Read {
  StatusCode status = 0;
  Failure error;
  double seconds = 0;
};

Read ReadFile(const std::string& path) {
  Read read;
  const auto start = std::chrono::steady_clock::now();
  FontStreamPtr stream = OpenFontFile(path.c_str());
  EXPECT_NE(stream, nullptr);
  if (!stream) return read;
  Font font;
  read.status = ReadBdfFont(font, *stream, HighBitFirst, HighByteFirst, 1, 1, &read.error);
  read.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return read;
}

// Generous for slow machines and the sanitizer build; the reads take well under a second.
constexpr double MaxSeconds = 10;

TEST(BdfBombTest, GigabytesOfBlankLinesAreRefusedAtTheLimit) {
  testsupport::ScratchDir dir;
  const std::string gz = dir.File("bomb.bdf.gz");
  testsupport::WriteWholeFile(gz,
                              bombfiles::GzipBlankLines(Head, 2048, Tail));  // 2 GiB, 2 MB on disk
  std::vector<std::string> paths = {gz};
  if (bombfiles::WriteCompressBlankLines(dir.File("bomb.bdf.Z"), Head, 256, Tail)) {
    paths.push_back(dir.File("bomb.bdf.Z"));
  }
  for (const std::string& path : paths) {
    const Read read = ReadFile(path);
    EXPECT_EQ(read.status, StatusFailure) << path;
    EXPECT_EQ(read.error.reason, DecodedLimitFailure) << path;
    EXPECT_LT(read.seconds, MaxSeconds) << path;
  }
}

TEST(BdfBombTest, BlankLinesBelowTheLimitAreCheap) {
  testsupport::ScratchDir dir;
  const std::string gz = dir.File("padded.bdf.gz");
  testsupport::WriteWholeFile(gz, bombfiles::GzipBlankLines(Head, 60, Tail));
  const Read read = ReadFile(gz);
  EXPECT_EQ(read.status, StatusSuccess) << read.error.reason;
  EXPECT_LT(read.seconds, MaxSeconds);
}

}  // namespace
