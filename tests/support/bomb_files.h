#pragma once
// Decompression bombs for the limit tests: small files that inflate to far more than any
// font. The gzip ones repeat one member of blank lines (members read as one stream), so
// they are made in milliseconds; the compress ones come from the compress program.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace bombfiles {

constexpr uint64_t MiB = uint64_t{1} << 20;

// One gzip member holding bytes.
inline std::vector<uint8_t> GzipMember(const std::string& bytes) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(result == Z_STREAM_END ? z.total_out : 0);
  deflateEnd(&z);
  return out;
}

// prefix, then mebibytes MiB of line feeds, then suffix, as gzip data.
inline std::vector<uint8_t> GzipBlankLines(const std::string& prefix, uint64_t mebibytes,
                                           const std::string& suffix) {
  std::vector<uint8_t> file = GzipMember(prefix);
  const std::vector<uint8_t> blank = GzipMember(std::string(MiB, '\n'));
  for (uint64_t i = 0; i < mebibytes; ++i) file.insert(file.end(), blank.begin(), blank.end());
  const std::vector<uint8_t> tail = GzipMember(suffix);
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

// The same in the compress format at path; false when compress is missing or failed.
inline bool WriteCompressBlankLines(const std::string& path, const std::string& prefix,
                                    uint64_t mebibytes, const std::string& suffix) {
  if (!testsupport::HaveProgram("compress")) return false;
  testsupport::WriteWholeFile(path + ".prefix", prefix);
  testsupport::WriteWholeFile(path + ".suffix", suffix);
  const std::string command =
      "{ cat '" + path + ".prefix'; head -c " + std::to_string(mebibytes * MiB) +
      " /dev/zero | tr '\\0' '\\n'; cat '" + path + ".suffix'; } | compress -c > '" + path +
      "' && rm '" + path + ".prefix' '" + path + ".suffix'";
  return testsupport::RunCommand(command) == 0;
}

}  // namespace bombfiles
