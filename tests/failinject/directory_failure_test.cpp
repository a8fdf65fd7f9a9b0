// A directory build in which one allocation fails, for every allocation the build makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failinject/allocation_failure.h"
#include "failinject/failure_fonts.h"
#include "failinject/failure_sweep.h"
#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "support/test_support.h"

using failinject::CountAllocations;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

TEST(DirectoryAllocationFailure, EveryAllocationFailsTheBuildAndKeepsTheOldFontsDir) {
  RegisterBuiltinFontFileTypes();
  ScratchDir dir;
  ASSERT_TRUE(failinject::MakeSmallFontDirectory(dir.path()));
  const std::string fontsDir = dir.File("fonts.dir");

  // The first build fills the process-wide tables (atoms); later builds allocate the same.
  ASSERT_EQ(BuildFontDirectory(dir.path()), DirBuildOk);
  const std::vector<uint8_t> built = ReadWholeFile(fontsDir);
  ASSERT_EQ(std::string(built.begin(), built.begin() + 3), "4\r\n");
  const std::string oldText = "1\r\nold.pcf old\r\n";
  const std::vector<uint8_t> old(oldText.begin(), oldText.end());

  WriteWholeFile(fontsDir, old);
  DirectoryBuildResult result = DirBuildOk;
  const long total = CountAllocations([&] { result = BuildFontDirectory(dir.path()); });
  ASSERT_EQ(result, DirBuildOk);
  ASSERT_EQ(ReadWholeFile(fontsDir), built);
  std::printf("[ directory ] %ld allocations swept\n", total);

  long wentOn = 0;
  failinject::SweepAllocationFailures(
      total, dir.path(), [&] { WriteWholeFile(fontsDir, old); },
      [&] { result = BuildFontDirectory(dir.path()); },
      [&] {
        if (result == DirBuildOk) {
          // The BDF font's optional steps (padding to its cell, ink metrics) do not touch
          // its name: such a build goes on and writes the same fonts.dir.
          ++wentOn;
          EXPECT_EQ(ReadWholeFile(fontsDir), built);
        } else {
          EXPECT_EQ(ReadWholeFile(fontsDir), old) << "result " << result;
        }
      });
  // Three glyphs of that font are padded and it has one ink table.
  EXPECT_LE(wentOn, 4);
}
