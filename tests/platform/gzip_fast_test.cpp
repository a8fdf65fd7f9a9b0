// The fast streaming gzip decoder gives what the block-by-block decoder gives, byte for
// byte and failure for failure, however the data are damaged.
#include "platform/gzip_fast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::FontFileRead;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

// Reads the file at path through the decoder that open builds, so that both decoders get their
// input the same way. A null stream is recorded as a test failure and gives an empty result.
FontFileRead Read(FontStreamPtr (*open)(FontStreamPtr&), const std::string& path) {
  FontStreamPtr file = MakeFileInputStream(OpenFileHandle(path.c_str(), OpenFontRead, 0));
  EXPECT_NE(file, nullptr);
  if (!file) return {};
  FontStreamPtr stream = open(file);
  EXPECT_NE(stream, nullptr) << path;
  if (!stream) return {};
  FontFileRead read{streamtest::ReadAllBytes(*stream), {}};
  // The failure is asked for only after all bytes are read, since damage late in the data shows up
  // only then.
  if (const char* why = FontStreamFailureText(*stream)) read.failure = why;
  return read;
}

TEST(FastGzipStream, EveryResultIsTheBlockDecodersOwn) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip is not installed";
  ScratchDir dir;
  WriteWholeFile(dir.File("plain"), streamtest::VariedContent(300000));
  // With -n the header carries no file name or time and is exactly 10 bytes long, so the offsets
  // damaged below meet the parts they are meant for.
  ASSERT_EQ(testsupport::RunCommand("gzip -n -c '" + dir.File("plain") + "' > '" +
                                    dir.File("plain.gz") + "'"),
            0);
  const std::vector<uint8_t> gz = testsupport::ReadWholeFile(dir.File("plain.gz"));
  const size_t size = gz.size();
  std::vector<std::vector<uint8_t>> files;
  for (size_t at : {size_t{3}, size_t{9}, size_t{40}, size / 3, size - 8, size - 1}) {
    std::vector<uint8_t> file = gz;
    file[at] ^= 0x24;  // the flags, the header's last byte, the data, the check, the length
    files.push_back(file);
  }
  // The cuts fall inside the header, inside the data, and between the check and the length.
  for (size_t keep : {size_t{5}, size / 2, size - 4})
    files.emplace_back(gz.begin(), gz.begin() + static_cast<long>(keep));
  std::vector<uint8_t> twice = gz;
  // Two gzip members one after the other form a valid gzip file.
  twice.insert(twice.end(), gz.begin(), gz.end());
  files.push_back(twice);
  std::vector<uint8_t> garbage = gz;
  garbage.insert(garbage.end(), {0, 'x'});
  files.push_back(garbage);
  // A fixed seed damages the same bytes in each run, so a failure can be repeated.
  uint32_t seed = 11;
  for (int round = 0; round < 30; ++round) {
    std::vector<uint8_t> file = gz;
    seed = seed * 1103515245u + 12345u;
    // The offset starts at 10, past the header, and can reach the last byte. The mask lies between
    // 1 and 128, never 0, so the byte really changes.
    file[10 + (seed >> 8) % (size - 10)] ^= static_cast<uint8_t>(1 + (seed & 0x7F));
    files.push_back(file);
  }
  files.push_back(gz);
  for (size_t i = 0; i < files.size(); ++i) {
    WriteWholeFile(dir.File("f.gz"), files[i]);
    const FontFileRead fast = Read(OpenFastGzipStream, dir.File("f.gz"));
    const FontFileRead block = Read(OpenGzipStream, dir.File("f.gz"));
    EXPECT_EQ(fast.failure, block.failure) << "file " << i;
    // Comparing inside EXPECT_TRUE prints the two sizes on failure instead of whole vectors.
    EXPECT_TRUE(fast.bytes == block.bytes)
        << "file " << i << ": " << fast.bytes.size() << " bytes against " << block.bytes.size();
  }
}

}  // namespace
