// The PCF font reader (the preview's) with one allocation failing, for each in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "failinject/allocation_failure.h"
#include "failinject/failure_fonts.h"
#include "failinject/failure_sweep.h"
#include "pcf/pcf_font_reader.h"
#include "platform/font_file_open.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

using failinject::CountAllocations;

TEST(PcfReadAllocationFailure, EveryAllocationFailsTheReadAndLeavesNoFont) {
  testsupport::ScratchDir dir;
  const std::string bdf = dir.File("tiny.bdf");
  const std::string pcf = dir.File("tiny.pcf");
  ASSERT_TRUE(failinject::WriteTinyBdf(bdf, nullptr));
  ASSERT_EQ(ConvertFontFile(bdf, pcf, GlyphFormat{LowBitFirst, LowByteFirst, 4, 2}), ConvertOk);
  // Through gzip, so that the decoder's allocations are among those failed.
  ASSERT_EQ(testsupport::RunCommand("gzip '" + pcf + "'"), 0);
  const std::string input = pcf + ".gz";

  StatusCode status = 0;
  bool fontLeft = false;
  char reason[128] = "";
  auto read = [&] {
    Font font;
    Failure error;
    FontStreamPtr stream = OpenFontFile(input.c_str());
    status = stream ? ReadPcfFont(font, *stream, HighBitFirst, HighByteFirst, 1, 1, &error)
                    : StatusFailure;
    if (!stream) error.reason = "out of memory";
    fontLeft = font.bitmapFont != nullptr || !font.fontInfo.properties.empty();
    std::snprintf(reason, sizeof reason, "%s", error.reason.c_str());
  };
  read();  // fills the atom table
  ASSERT_EQ(status, StatusSuccess);
  const long total = CountAllocations(read);
  ASSERT_EQ(status, StatusSuccess);
  std::printf("[ pcf read ] %ld allocations swept\n", total);

  // The file's read-ahead buffer is optional: without it the stream reads a block at a time.
  long wentOn = 0;
  failinject::SweepAllocationFailures(
      total, dir.path(), [] {}, read,
      [&] {
        if (status == StatusSuccess) {
          ++wentOn;
          return;
        }
        EXPECT_EQ(status, StatusFailure);
        EXPECT_FALSE(fontLeft);
        EXPECT_TRUE(failinject::SaysOutOfMemory(reason)) << reason;
      });
  EXPECT_LE(wentOn, 1);
}
