// The checksum a table writer keeps as it goes is the format's: the sum of the bytes'
// big-endian 32-bit words, the last one zero-padded, whatever the alignment of each put.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bytes/table_writer.h"

namespace {

uint32_t SumOfWords(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < bytes.size() ? bytes[i + k] : 0);
    sum += word;
  }
  return sum;
}

TEST(TableWriter, ChecksumFollowsEveryKindOfPutAtEveryAlignment) {
  for (uint32_t lead = 0; lead < 4; ++lead) {
    SCOPED_TRACE(lead);
    TableWriter t;
    for (uint32_t i = 0; i < lead; ++i) TablePut8(t, 0xA0 + i);
    TablePut32(t, 0xFEDCBA98);
    TablePut16(t, 0x8001);
    TablePutS16(t, -2);
    TablePutS8(t, -128);
    TablePut32(t, 0x01020304);
    const uint8_t raw[] = {0xFF, 0x7F, 0x80, 0x01, 0xC3};
    TableAppend(t, raw, sizeof raw);
    TableWriter other;  // a word-aligned table appended on and off a boundary
    TablePut32(other, 0xDEADBEEF);
    TablePut8(other, 0x55);
    TableAppend(t, other);
    TablePadTo4(t);
    TableAppend(t, other);
    TablePutZeros(t, 3);
    TableSet32(t, lead + 1, 0x11223344);  // a field across a word boundary, set again
    EXPECT_EQ(t.checksum, SumOfWords(t.bytes));
    t.bytes.insert(t.bytes.end(), {0x99, 0x88, 0x77, 0x66, 0x55});  // drawn in place
    TableSumAgain(t);
    EXPECT_EQ(t.checksum, SumOfWords(t.bytes));
    EXPECT_EQ(t.bytes[lead], 0xFE);
    EXPECT_EQ(t.bytes[lead + 1], 0x11);
    EXPECT_EQ(t.bytes[lead + 5], 0x01);  // 0x8001 after the field set again
  }
}

}  // namespace
