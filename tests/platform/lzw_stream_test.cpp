#include "platform/lzw_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::Bytes;
using streamtest::ExpectProbeRefusesWithinFirstBlock;
using streamtest::ReadAllBytes;
using streamtest::ReadFontFileBytes;
using streamtest::VariedContent;
using testsupport::HaveProgram;
using testsupport::RunCommand;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

constexpr int EndGroup = -1;

// One code of the given width, or EndGroup: the writer fills the rest of the group of
// `bits` bytes (here with one bits, which a decoder must drop) on a width change or reset.
struct Code {
  int code;
  int bits;
};

// Lays codes out as compress does: least significant bit first, in groups of `bits`
// bytes counted from the payload start or the last filled group; a change of width
// fills the group first.
std::vector<uint8_t> PackCodes(uint8_t flags, const std::vector<Code>& codes) {
  std::vector<uint8_t> out = {0x1F, 0x9D, flags};
  uint32_t pending = 0;
  int pendingBits = 0;
  long groupBits = 0;
  int width = 0;
  auto putBit = [&](uint32_t bit) {
    pending |= bit << pendingBits;
    if (++pendingBits == 8) {
      out.push_back(static_cast<uint8_t>(pending));
      pending = 0;
      pendingBits = 0;
    }
  };
  auto fillGroup = [&](int bits) {
    const long size = 8L * bits;
    for (long fill = (size - groupBits % size) % size; fill > 0; --fill) putBit(1);
    groupBits = 0;
  };
  for (Code c : codes) {
    if (c.code == EndGroup) {
      fillGroup(c.bits);
      continue;
    }
    if (width != 0 && c.bits != width) fillGroup(width);
    width = c.bits;
    for (int i = 0; i < c.bits; ++i) putBit((static_cast<uint32_t>(c.code) >> i) & 1);
    groupBits += c.bits;
  }
  if (pendingBits > 0) out.push_back(static_cast<uint8_t>(pending));
  return out;
}

std::vector<Code> Codes9(std::initializer_list<int> codes) {
  std::vector<Code> out;
  for (int c : codes) out.push_back(c == EndGroup ? Code{EndGroup, 9} : Code{c, 9});
  return out;
}

std::vector<uint8_t> Repeat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const auto& p : parts) all += p;
  return Bytes(all);
}

struct LzwCase {
  std::string name;
  std::vector<uint8_t> file;
  std::vector<uint8_t> expected;
};

std::vector<LzwCase> HandBuiltCases() {
  std::vector<LzwCase> cases;
  cases.push_back({"empty payload", {0x1F, 0x9D, 0x90}, {}});
  cases.push_back({"two literals", PackCodes(0x90, Codes9({'a', 'b'})), Bytes("ab")});
  cases.push_back(
      {"bits 0x60 of the flags are ignored", PackCodes(0xEC, Codes9({'a', 'b'})), Bytes("ab")});
  // 257 is defined only by the code that uses it: the previous string and its first byte.
  cases.push_back({"code equal to nextFree", PackCodes(0x8C, Codes9({'a', 257, 258})),
                   Bytes("a"
                         "aa"
                         "aaa")});
  cases.push_back({"without block mode 256 is a string", PackCodes(0x0C, Codes9({'a', 'b', 256})),
                   Bytes("abab")});
  cases.push_back({"first code above the bytes", PackCodes(0x90, Codes9({300, 'a'})), {}});
  cases.push_back({"first code is a reset", PackCodes(0x90, Codes9({256, 'a'})), {}});
  cases.push_back({"code above nextFree ends the data",
                   PackCodes(0x90, Codes9({'a', 'b', 259, 'c', 'd'})), Bytes("ab")});
  // Two resets in a row tie entries 256 and 257 into a loop; following it must stop.
  cases.push_back(
      {"cycle through stale entries",
       PackCodes(0x8C, Codes9({'a', 256, EndGroup, 256, 'z', 257, 256, EndGroup, 256, 257, 'q'})),
       Repeat({"a", "aa", "z", "aaz", "aaza"})});

  // Width change 9 -> 10 without block mode: 257 literals define entries 256..511
  // (entry 256 + k is bytes k, k + 1); the rest of the 33rd group must be dropped.
  {
    std::vector<Code> codes;
    std::vector<uint8_t> expected;
    for (int i = 0; i <= 256; ++i) {
      codes.push_back({i & 0xFF, 9});
      expected.push_back(static_cast<uint8_t>(i));
    }
    codes.push_back({EndGroup, 9});
    for (int code : {256, 511, 300}) {
      codes.push_back({code, 10});
      const int k = code - 256;
      expected.push_back(static_cast<uint8_t>(k));
      expected.push_back(static_cast<uint8_t>(k + 1));
    }
    cases.push_back({"width change from 9 to 10 bits", PackCodes(0x0C, codes), expected});
  }

  // Block mode: 256 literals fill entries 257..511 (257 + k is bytes k, k + 1), one
  // 10-bit code, a reset, then 9-bit codes again with entry 257 the first new string.
  {
    std::vector<Code> codes;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 256; ++i) {
      codes.push_back({i, 9});
      expected.push_back(static_cast<uint8_t>(i));
    }
    codes.push_back({300, 10});
    expected.push_back(43);
    expected.push_back(44);
    codes.push_back({256, 10});
    codes.push_back({EndGroup, 10});
    for (int code : {int{'x'}, int{'y'}, 257, 258}) codes.push_back({code, 9});
    for (char c : std::string("xyxyyx")) expected.push_back(static_cast<uint8_t>(c));
    cases.push_back({"block-mode reset", PackCodes(0x8C, codes), expected});
  }
  return cases;
}

TEST(LzwStreamTest, HandBuiltCodeStreams) {
  ScratchDir dir;
  for (const LzwCase& c : HandBuiltCases()) {
    WriteWholeFile(dir.File("f.bdf"), c.file);
    auto read = ReadFontFileBytes(dir.File("f.bdf"));
    ASSERT_TRUE(read.has_value()) << c.name;
    EXPECT_EQ(*read, c.expected) << c.name;
  }
}

TEST(LzwStreamTest, HeadersOutsideTheWidthsReadAsStored) {
  ScratchDir dir;
  for (int flagBits : {0x8B, 0x0B, 0x91, 0x89, 0x80, 0x9F}) {
    const uint8_t flags = static_cast<uint8_t>(flagBits);
    const std::vector<uint8_t> file = PackCodes(flags, Codes9({'a', 'b'}));
    WriteWholeFile(dir.File("f.Z"), file);
    EXPECT_EQ(ReadFontFileBytes(dir.File("f.Z")), file) << int{flags};
  }
}

TEST(LzwStreamTest, FailedAttemptTakesOnlyTheHeaderFromTheFirstBlock) {
  ScratchDir dir;
  const std::vector<uint8_t> file = PackCodes(0x8B, Codes9({'a', 'b', 'c'}));
  WriteWholeFile(dir.File("f"), file);
  ExpectProbeRefusesWithinFirstBlock(dir.File("f"), file.size(), OpenLzwStream, 12);
}

class CompressProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("compress")) GTEST_SKIP() << "compress (ncompress) is not installed";
  }
  // Compresses path into path + ".Z" (as a font file would be named) and returns that name.
  std::string Compress(const std::string& path, const std::string& options = "") {
    const std::string out = path + ".Z";
    EXPECT_EQ(RunCommand("compress -f -c " + options + " '" + path + "' > '" + out + "'") & ~2, 0);
    return out;
  }
  ScratchDir dir;
};

TEST_F(CompressProgramTest, EveryWidthDecodes) {
  const std::vector<uint8_t> content = VariedContent(600000);
  WriteWholeFile(dir.File("f.bdf"), content);
  for (int bits = 12; bits <= 16; ++bits) {
    std::string compressed = Compress(dir.File("f.bdf"), "-b " + std::to_string(bits));
    EXPECT_EQ(testsupport::ReadWholeFile(compressed).at(2) & 0x1F, bits);
    EXPECT_EQ(ReadFontFileBytes(compressed), content) << bits << " bits";
  }
}

TEST_F(CompressProgramTest, LargeVariedFileDecodesAndSkips) {
  const std::vector<uint8_t> content = VariedContent(6 << 20);
  WriteWholeFile(dir.File("big"), content);
  const std::string compressed = Compress(dir.File("big"));
  EXPECT_EQ(ReadFontFileBytes(compressed), content);

  FontStreamPtr stream = OpenFontFile(compressed.c_str());
  ASSERT_NE(stream, nullptr);
  streamtest::ExpectSkipsLandOn(*stream, content, {1L, 100000L, 8191L, 8192L, 3000000L}, 1L << 30);
}

TEST_F(CompressProgramTest, FortyMegabytesOfZerosComeOutWhole) {
  // Strings of zeros grow to the whole dictionary: far longer than 8192 bytes.
  const std::string compressed = dir.File("zeros.Z");
  ASSERT_EQ(RunCommand("head -c 41943040 /dev/zero | compress -c > '" + compressed + "'") & ~2, 0);
  FontStreamPtr stream = OpenFontFile(compressed.c_str());
  ASSERT_NE(stream, nullptr);
  std::vector<uint8_t> all = ReadAllBytes(*stream);
  EXPECT_EQ(all.size(), 41943040u);
  EXPECT_EQ(std::count(all.begin(), all.end(), 0), static_cast<long>(all.size()));
}

TEST_F(CompressProgramTest, TruncatedOrDamagedDataEndsEarlyWithoutHarm) {
  const std::vector<uint8_t> content = VariedContent(300000);
  WriteWholeFile(dir.File("f"), content);
  const std::vector<uint8_t> compressed = testsupport::ReadWholeFile(Compress(dir.File("f")));
  ASSERT_GT(compressed.size(), 1000u);

  std::vector<uint8_t> cut(compressed.begin(),
                           compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
  WriteWholeFile(dir.File("cut.Z"), cut);
  auto read = ReadFontFileBytes(dir.File("cut.Z"));
  ASSERT_TRUE(read.has_value());
  ASSERT_LT(read->size(), content.size());
  EXPECT_GT(read->size(), 0u);
  EXPECT_TRUE(std::equal(read->begin(), read->end(), content.begin()));

  // The code stream has no check: its early end is a clean end, but a failed read is not.
  FontStreamPtr input = streamtest::StreamFailingAfter(cut);
  ASSERT_NE(input, nullptr);
  FontStreamPtr failing = OpenLzwStream(input);
  ASSERT_NE(failing, nullptr);
  EXPECT_EQ(streamtest::ReadAllBytes(*failing), *read);
  ASSERT_NE(FontStreamFailureText(*failing), nullptr);
  EXPECT_STREQ(FontStreamFailureText(*failing), std::strerror(EIO));

  uint32_t seed = 99;
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> damaged = compressed;
    for (int i = 0; i < 8; ++i) {
      seed = seed * 1103515245u + 12345u;
      damaged[3 + (seed >> 8) % (damaged.size() - 3)] ^= static_cast<uint8_t>(1 + (seed & 0x7F));
    }
    WriteWholeFile(dir.File("bad.Z"), damaged);
    auto got = ReadFontFileBytes(dir.File("bad.Z"));  // must end, within bounds
    ASSERT_TRUE(got.has_value());
    EXPECT_LE(got->size(), 65536u * damaged.size());
  }
}

}  // namespace
