// The scan's work grows with the number of files, not with its square: many base names
// that end alike, and many FONT names made of '*' pieces. Each case once took far longer
// than its limit; the limits leave room for a loaded machine and the sanitizer build.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;

double SecondsToBuild(const std::string& dir, DirectoryBuildResult& result) {
  const auto start = std::chrono::steady_clock::now();
  result = BuildFontDirectory(dir);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// 100,000 empty files whose names share their last characters, and so their hash bucket:
// the scan fails at the first one it reads, once it has sorted out the base names.
TEST(ScanGrowth, ManyBaseNamesThatEndAlike) {
  RegisterBuiltinFontFileTypes();
  ScratchDir dir;
  for (int i = 0; i < 100000; ++i) {
    const std::string name = dir.File(std::to_string(i) + "-same-ending.pcf");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  DirectoryBuildResult result = DirBuildOk;
  const double seconds = SecondsToBuild(dir.path(), result);
  EXPECT_EQ(result, DirBuildScanFailed);
  EXPECT_LT(seconds, 8.0);
}

// 400 fonts whose 1 KB names are made of '*' pieces: each is compared with the names
// before it for equality, never matched against them as a pattern.
TEST(ScanGrowth, ManyWildcardFontNames) {
  RegisterBuiltinFontFileTypes();
  ScratchDir dir;
  std::string pieces;
  for (int k = 0; k < 250; ++k) pieces += "-*a*";
  for (int i = 0; i < 400; ++i) {
    const std::string number = std::to_string(i);
    std::string name = pieces;
    name.append("-").append(number);
    fontdirtest::WriteBdf(dir.File("f" + number + ".bdf"), name);
  }
  DirectoryBuildResult result = DirBuildScanFailed;
  const double seconds = SecondsToBuild(dir.path(), result);
  EXPECT_EQ(result, DirBuildOk);
  EXPECT_LT(seconds, 8.0);
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts.dir")).substr(0, 5), "400\r\n");
}
