// A conversion in which one allocation fails, for every allocation the conversion makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "failinject/allocation_failure.h"
#include "failinject/failure_fonts.h"
#include "failinject/failure_sweep.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

using failinject::CountAllocations;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

const std::vector<uint8_t> OldOutput = {'o', 'l', 'd', ' ', 'p', 'c', 'f'};

struct ConvertCase {
  const char* name;
  const char* inputName;
  const char* packer;  // "gzip" or "compress" packs the tiny font; null for plain text
  GlyphFormat format;
  const char* sample;  // an example font to copy instead of the tiny one, or null
  // Allocations whose failure the conversion may go on from: one per glyph padded to the
  // terminal cell, the ink metrics, and the input file's read-ahead buffer.
  long optional;
};

}  // namespace

TEST(ConvertAllocationFailure, EveryAllocationFailsTheConversionAndLeavesTheOldOutput) {
  const ConvertCase cases[] = {
      {"plain", "tiny.bdf", nullptr, GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}, nullptr, 5},
      {"plain, pad 8 unit 4", "tiny.bdf", nullptr, GlyphFormat{LowBitFirst, LowByteFirst, 8, 4},
       nullptr, 5},
      {"gzip", "tiny.bdf.gz", "gzip", GlyphFormat{HighBitFirst, LowByteFirst, 4, 2}, nullptr, 5},
      {"compress", "tiny.bdf.Z", "compress", GlyphFormat{HighBitFirst, HighByteFirst, 2, 1},
       nullptr, 5},
      {"sample font", "norvane6x12.bdf", nullptr, GlyphFormat{HighBitFirst, HighByteFirst, 4, 4},
       "norvane6x12.bdf", 97},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string input = dir.File(c.inputName);
    const std::string output = dir.File(MakeOutputName(c.inputName));
    if (c.sample != nullptr) {
      WriteWholeFile(input,
                     ReadWholeFile(std::string(NORVANE_SOURCE_DIR) + "/examples/" + c.sample));
    } else {
      ASSERT_TRUE(failinject::WriteTinyBdf(input, c.packer));
    }

    // The first run fills the process-wide tables (atoms); later runs allocate the same.
    ASSERT_EQ(ConvertFontFile(input, output, c.format), ConvertOk);
    const std::vector<uint8_t> converted = ReadWholeFile(output);
    WriteWholeFile(output, OldOutput);
    ConvertResult result = ConvertOk;
    const long total = CountAllocations([&] { result = ConvertFontFile(input, output, c.format); });
    ASSERT_EQ(result, ConvertOk);
    ASSERT_EQ(ReadWholeFile(output), converted);
    ASSERT_GT(total, 0);
    std::printf("[ %s ] %ld allocations swept\n", c.name, total);

    const std::string drawn = failinject::DescribeDrawnFont(converted);
    ASSERT_EQ(drawn.find("unreadable"), std::string::npos) << drawn;
    long wentOn = 0;
    char reason[128] = "";
    failinject::SweepAllocationFailures(
        total, dir.path(), [&] { WriteWholeFile(output, OldOutput); },
        [&] {
          ConvertDetail detail;
          result = ConvertFontFile(input, output, c.format, &detail);
          std::snprintf(reason, sizeof reason, "%s", detail.reason.c_str());
        },
        [&] {
          if (result == ConvertOk) {
            // Padding glyphs to the terminal cell and the ink metrics are optional: without
            // memory for them the font is written without, and must still draw the same.
            ++wentOn;
            EXPECT_EQ(failinject::DescribeDrawnFont(ReadWholeFile(output)), drawn);
            return;
          }
          EXPECT_TRUE(failinject::SaysOutOfMemory(reason)) << result << ": " << reason;
          EXPECT_EQ(ReadWholeFile(output), OldOutput);
        });
    EXPECT_LE(wentOn, c.optional);
  }
}
