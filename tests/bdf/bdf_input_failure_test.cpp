// A BDF read over input that fails (a read error, damaged gzip data) reports why the input
// failed, never the end of the file or a fault in the text the damage garbled.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bdf/bdf_reader.h"
#include "platform/font_stream.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

Failure ReadFails(const std::string& path) {
  Failure error;
  FontStreamPtr stream = OpenFontFile(path.c_str());
  EXPECT_NE(stream, nullptr) << path;
  if (!stream) return error;
  Font font;
  EXPECT_EQ(ReadBdfFont(font, *stream, 1, 1, 1, 1, &error), StatusFailure) << path;
  CloseFontFile(std::move(stream));
  return error;
}

TEST(BdfInputFailureTest, ADirectoryIsAReadError) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("fonts").c_str(), 0755), 0);
  const Failure error = ReadFails(dir.File("fonts"));
  EXPECT_EQ(error.reason, "Is a directory");
  EXPECT_EQ(error.line, 0);
}

TEST(BdfInputFailureTest, DamagedGzipDataFailsWhereverTheDamageIs) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip is not installed";
  ScratchDir dir;
  const std::string source = std::string(NORVANE_SOURCE_DIR) + "/examples/norvane6x12.bdf";
  ASSERT_EQ(testsupport::RunCommand("gzip -n -c '" + source + "' > '" + dir.File("f.bdf.gz") + "'"),
            0);
  const std::vector<uint8_t> gz = ReadWholeFile(dir.File("f.bdf.gz"));
  ASSERT_GT(gz.size(), 100u);

  Font font;
  FontStreamPtr intact = OpenFontFile(dir.File("f.bdf.gz").c_str());
  ASSERT_NE(intact, nullptr);
  ASSERT_EQ(ReadBdfFont(font, *intact, 1, 1, 1, 1), StatusSuccess);
  font = Font{};

  // The check and the length come after ENDFONT; damaged deflate data garbles the text
  // before the check fails; a cut file ends inside a glyph.
  for (size_t at : {gz.size() - 8, gz.size() - 1, gz.size() / 2}) {
    std::vector<uint8_t> damaged = gz;
    damaged[at] ^= 0x10;
    WriteWholeFile(dir.File("bad.bdf.gz"), damaged);
    EXPECT_EQ(ReadFails(dir.File("bad.bdf.gz")).reason, "damaged gzip data") << "byte " << at;
  }
  for (size_t keep : {gz.size() - 4, gz.size() / 2}) {
    WriteWholeFile(dir.File("cut.bdf.gz"),
                   std::vector<uint8_t>(gz.begin(), gz.begin() + static_cast<long>(keep)));
    EXPECT_EQ(ReadFails(dir.File("cut.bdf.gz")).reason, "damaged gzip data") << keep << " bytes";
  }
}

}  // namespace

// Plain text that fails to parse is not read on to its end: the rest stays unread.
TEST(BdfInputFailureTest, PlainTextThatFailsIsNotReadToItsEnd) {
  std::string text = "not a font\n" + std::string(1 << 20, 'x');
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_NE(stream, nullptr);
  Font font;
  Failure error;
  EXPECT_EQ(ReadBdfFont(font, *stream, 1, 1, 1, 1, &error), StatusFailure);
  EXPECT_EQ(error.line, 1);
  EXPECT_GE(FontStreamGetByte(*stream), 0) << "the input was drained after the failure";
}
