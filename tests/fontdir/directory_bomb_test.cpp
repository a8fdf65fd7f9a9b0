// Directories of decompression bombs: the build ends in bounded time. A bomb in front of a
// valid font's information (PCF, SNF) is never inflated and the font is listed; a bomb
// that must be read through (BDF) meets the limit on decoded bytes and, as an unreadable
// font, fails the build.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/bomb_files.h"
#include "support/test_support.h"

namespace {

using fontdirtest::FontsDirText;
using testsupport::ReadTextFile;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

constexpr int BombCount = 16;
constexpr uint64_t BombMebibytes = 512;  // each about half a megabyte on disk
// Generous for slow machines and the sanitizer build; the builds take well under a second.
constexpr double MaxSeconds = 20;

// The file's bytes as gzip data followed by mebibytes MiB of line feeds.
std::vector<uint8_t> GzipWithBomb(const std::vector<uint8_t>& bytes, uint64_t mebibytes) {
  std::vector<uint8_t> file = bombfiles::GzipMember(std::string(bytes.begin(), bytes.end()));
  const std::vector<uint8_t> bomb = bombfiles::GzipBlankLines("", mebibytes, "");
  file.insert(file.end(), bomb.begin(), bomb.end());
  return file;
}

std::pair<DirectoryBuildResult, double> TimedBuild(const std::string& directory) {
  const auto start = std::chrono::steady_clock::now();
  const DirectoryBuildResult result = BuildFontDirectory(directory);
  return {result, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

class DirectoryBombTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBuiltinFontFileTypes();
    fontdirtest::WriteBdf(dir.File("good.bdf"), "good-bdf");
    // Bombs behind the information of real PCF and SNF fonts, each under its own name.
    for (int i = 0; i < BombCount; ++i) {
      const std::string name = "bomb" + std::to_string(i);
      fontdirtest::WritePcf(dir.File("plain.pcf"), name + "-pcf");
      WriteWholeFile(dir.File(name + ".pcf.gz"),
                     GzipWithBomb(ReadWholeFile(dir.File("plain.pcf")), BombMebibytes));
    }
    std::remove(dir.File("plain.pcf").c_str());
    WriteWholeFile(
        dir.File("snfbomb.snf"),
        GzipWithBomb(fontdirtest::SnfBytes({{"FONT", true, "snf-bomb"}}), BombMebibytes));
  }
  testsupport::ScratchDir dir;
};

TEST_F(DirectoryBombTest, BombsBehindFontInformationAreListedQuickly) {
  const auto [result, seconds] = TimedBuild(dir.path());
  ASSERT_EQ(result, DirBuildOk);
  EXPECT_LT(seconds, MaxSeconds);
  const std::string fontsDir = ReadTextFile(dir.File("fonts.dir"));
  EXPECT_EQ(fontsDir.substr(0, fontsDir.find('\r')), std::to_string(BombCount + 2));
  EXPECT_NE(fontsDir.find("good.bdf good-bdf\r\n"), std::string::npos);
  EXPECT_NE(fontsDir.find("snfbomb.snf snf-bomb\r\n"), std::string::npos);
  for (int i = 0; i < BombCount; ++i) {
    const std::string name = "bomb" + std::to_string(i);
    EXPECT_NE(fontsDir.find(name + ".pcf.gz " + name + "-pcf\r\n"), std::string::npos) << name;
  }
}

TEST_F(DirectoryBombTest, ABombThatMustBeReadThroughFailsTheBuildQuickly) {
  const std::string old = FontsDirText({{"old.pcf", "old"}});
  WriteWholeFile(dir.File("fonts.dir"), old);
  // BDF text is read to its end: these meet the limit, and the first one ends the scan.
  for (int i = 0; i < BombCount; ++i) {
    const std::string text = fontdirtest::BdfText("bdf-bomb" + std::to_string(i));
    WriteWholeFile(dir.File("bdfbomb" + std::to_string(i) + ".bdf.gz"),
                   bombfiles::GzipBlankLines(text.substr(0, text.find("SIZE")), 2048,
                                             text.substr(text.find("SIZE"))));
  }
  const auto [result, seconds] = TimedBuild(dir.path());
  EXPECT_EQ(result, DirBuildScanFailed);
  EXPECT_LT(seconds, MaxSeconds);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), old);
}

}  // namespace
