#pragma once
// Reading whole font streams in the stream tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/font_stream.h"

namespace streamtest {

// Every byte up to the end of the data, through FontStreamRead in large pieces;
// also checks that the end stays the end.
inline std::vector<uint8_t> ReadAllBytes(FontStream& stream) {
  std::vector<uint8_t> all;
  uint8_t piece[65536];
  long n;
  while ((n = FontStreamRead(stream, piece, sizeof piece)) > 0) {
    all.insert(all.end(), piece, piece + n);
    if (n < static_cast<long>(sizeof piece)) break;
  }
  EXPECT_EQ(FontStreamGetByte(stream), -1);
  EXPECT_EQ(FontStreamGetByte(stream), -1);
  return all;
}

// What a reader of a font file meets: its bytes and, when the data ended early, why.
struct FontFileRead {
  std::vector<uint8_t> bytes;
  std::string failure;  // empty for a clean end
};

// None when the file cannot be opened.
inline std::optional<FontFileRead> ReadFontFile(const std::string& path) {
  FontStreamPtr stream = OpenFontFile(path.c_str());
  if (!stream) return std::nullopt;
  FontFileRead read{ReadAllBytes(*stream), {}};
  if (const char* failure = FontStreamFailureText(*stream)) read.failure = failure;
  EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
  return read;
}

// The bytes of a font file that must read to its end without failure.
inline std::optional<std::vector<uint8_t>> ReadFontFileBytes(const std::string& path) {
  std::optional<FontFileRead> read = ReadFontFile(path);
  if (!read) return std::nullopt;
  EXPECT_EQ(read->failure, "") << path;
  return read->bytes;
}

// An input that hands out bytes and then fails as a read with EIO would.
struct FailingSource : FontStreamSource {
  std::vector<uint8_t> bytes;
  size_t offset = 0;
};

inline int FailingRefill(FontStream& stream, int) {
  auto& source = static_cast<FailingSource&>(*stream.source);
  const size_t n = std::min(source.bytes.size() - source.offset, size_t{FontStreamBlockSize});
  if (n == 0) stream.failure = EIO;
  std::copy_n(source.bytes.begin() + static_cast<long>(source.offset), n, stream.bytes);
  source.offset += n;
  return HandOutBlock(stream, static_cast<int32_t>(n));
}

inline int FailingClose(FontStream&, int) { return 0; }

inline FontStreamPtr StreamFailingAfter(const std::vector<uint8_t>& bytes) {
  auto failing = std::make_unique<FailingSource>();
  failing->bytes = bytes;
  std::unique_ptr<FontStreamSource> source = std::move(failing);
  return MakeFontStream(source, FailingRefill, SkipByRefilling, FailingClose);
}

// Offers a file stream on path to a decoder probe that must refuse it, consuming at
// most maxConsumed bytes and all of them from the first block.
template <typename Probe>
void ExpectProbeRefusesWithinFirstBlock(const std::string& path, size_t fileSize, Probe probe,
                                        long maxConsumed) {
  FileHandle handle = OpenFileHandle(path.c_str(), OpenFontRead, 0);
  ASSERT_GE(handle, 0);
  FontStreamPtr fileStream = MakeFileInputStream(handle);
  ASSERT_NE(fileStream, nullptr);
  EXPECT_EQ(probe(fileStream), nullptr);
  ASSERT_NE(fileStream, nullptr);
  EXPECT_LE(fileStream->cursor - fileStream->bytes, maxConsumed);
  EXPECT_EQ(fileStream->cursor - fileStream->bytes + fileStream->remaining,
            static_cast<long>(fileSize));
}

// Skips forward by each count in turn, checking the byte that follows every skip; then a
// skip past the end must fail and leave the data ended.
inline void ExpectSkipsLandOn(FontStream& stream, const std::vector<uint8_t>& content,
                              std::initializer_list<long> skips, long pastTheEnd) {
  size_t position = 0;
  for (long skip : skips) {
    ASSERT_EQ(FontStreamSkip(stream, skip), 0);
    position += static_cast<size_t>(skip);
    ASSERT_EQ(FontStreamGetByte(stream), content[position]) << position;
    ++position;
  }
  EXPECT_EQ(FontStreamSkip(stream, pastTheEnd), -1);
  EXPECT_EQ(FontStreamGetByte(stream), -1);
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Content with text, runs and noisy stretches, so that the dictionary fills, the
// compression ratio falls and compress writes resets.
// Bytes no compressor can shorten.
inline std::vector<uint8_t> NoiseContent(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t seed = 7;
  for (uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

inline std::vector<uint8_t> VariedContent(size_t size) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  int line = 0;
  while (bytes.size() < size) {
    switch (next() % 4) {
      case 0: {  // BDF-like text
        std::string text = "STARTCHAR uni";
        text.append(std::to_string(line)).append("\nENCODING ");
        text.append(std::to_string(line % 65536)).append("\nBITMAP\n");
        for (int r = 0; r < 16; ++r) {
          text += '0';
          text += static_cast<char>('0' + next() % 10);
          text += "F8\n";
        }
        text += "ENDCHAR\n";
        bytes.insert(bytes.end(), text.begin(), text.end());
        ++line;
        break;
      }
      case 1: {  // noise
        for (uint32_t n = 2000 + next() % 20000; n > 0; --n)
          bytes.push_back(static_cast<uint8_t>(next()));
        break;
      }
      case 2: {  // a run
        bytes.insert(bytes.end(), 100 + next() % 30000, static_cast<uint8_t>(next()));
        break;
      }
      default: {  // a few bytes from a small alphabet
        for (uint32_t n = 500 + next() % 5000; n > 0; --n)
          bytes.push_back(static_cast<uint8_t>('a' + next() % 3));
        break;
      }
    }
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace streamtest
