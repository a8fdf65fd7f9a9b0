// Input stream speed: byte-by-byte reading of a plain file, and decoding the same
// content from compress and gzip files, next to `cat` of the plain file as the floor.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/font_stream.h"

namespace {

// An empty dir means that no directory was made, which main relies on when it cleans up. size is
// the length of the plain text, which all three readers must deliver, whatever the size of the
// file they decode.
struct BenchFiles {
  std::string dir;
  std::string plain;
  std::string compressed;
  std::string gzipped;
  long size = 0;
};

// Shared because the registered benchmark functions receive only their State. MakeFiles must fill
// it before RunSpecifiedBenchmarks.
BenchFiles files;

// About 10 MB of text laid out like a BDF font: glyph blocks of hex rows.
std::string BdfLikeText(size_t size) {
  std::string text =
      "STARTFONT 2.1\nFONT -bench-fixed-medium-r-normal--16-160-75-75-c-80-iso10646-1\n";
  // A fixed seed makes the same text in every run, so compressed sizes and timings can be compared
  // between runs.
  uint32_t seed = 2024;
  // A linear congruential generator that relies on unsigned wraparound at 32 bits. Its lowest bits
  // repeat with short periods, so the shift drops them.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  static const char hex[] = "0123456789ABCDEF";
  // Adds whole glyph blocks only, so the text may end up to one block past size.
  for (unsigned code = 0; text.size() < size; ++code) {
    text.append("STARTCHAR uni").append(std::to_string(code)).append("\nENCODING ");
    text.append(std::to_string(code)).append("\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -2\nBITMAP\n");
    for (int row = 0; row < 16; ++row) {
      // Rows 0, 1, 14 and 15 are blank, which leaves 12 random rows per glyph. The mask keeps bits
      // within one byte, so both halves index hex safely: 0xA7 becomes "A7".
      uint32_t bits = (row < 2 || row > 13) ? 0 : next() & 0xFF;
      text += hex[bits >> 4];
      text += hex[bits & 15];
      text += '\n';
    }
    text.append("ENDCHAR\n");
  }
  return text;
}

bool MakeFiles() {
  std::string pattern = (std::filesystem::temp_directory_path() / "norvane-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  // Stored as soon as the directory exists, so main can remove it even when a later step here
  // fails.
  files.dir = pattern;
  files.plain = files.dir + "/font.bdf";
  files.compressed = files.plain + ".Z";
  files.gzipped = files.plain + ".gz";
  const std::string text = BdfLikeText(10u << 20);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before compress and gzip read it.
  std::ofstream(files.plain, std::ios::binary) << text;
  files.size = static_cast<long>(text.size());
  const std::string q = "'" + files.plain + "'";
  if (std::system(("compress -c " + q + " > '" + files.compressed + "'").c_str()) != 0)
    return false;
  return std::system(("gzip -c " + q + " > '" + files.gzipped + "'").c_str()) == 0;
}

// Reads the whole stream byte by byte, as the font readers do.
void ReadByteByByte(benchmark::State& state, const std::string& path) {
  long total = 0;
  for (auto _ : state) {
    // Opening and closing are inside the timed loop, so each iteration includes them as well as
    // the reading.
    FontStreamPtr stream = OpenFontFile(path.c_str());
    if (!stream) {
      state.SkipWithError("cannot open");
      return;
    }
    uint32_t sum = 0;
    long n = 0;
    // A negative value ends the stream; n then holds the number of bytes delivered. The sum gives
    // every byte a use, and DoNotOptimize below keeps the compiler from dropping it.
    for (int c; (c = FontStreamGetByte(*stream)) >= 0; ++n) sum += static_cast<uint32_t>(c);
    benchmark::DoNotOptimize(sum);
    CloseFontFile(std::move(stream));
    // A decoder that stops early would look fast, so a wrong length voids the benchmark.
    if (n != files.size) {
      state.SkipWithError("wrong length");
      return;
    }
    total += n;
  }
  // Counts decoded bytes, not bytes on disk, so the rates of the three formats compare directly.
  state.SetBytesProcessed(total);
}

void BM_PlainGetByte(benchmark::State& state) { ReadByteByByte(state, files.plain); }
void BM_CompressDecode(benchmark::State& state) { ReadByteByByte(state, files.compressed); }
void BM_GzipDecode(benchmark::State& state) { ReadByteByByte(state, files.gzipped); }

// The floor: the same file through cat (a process start included).
void BM_CatFloor(benchmark::State& state) {
  const std::string command = "cat '" + files.plain + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cat failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * files.size);
}

BENCHMARK(BM_PlainGetByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GzipDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatFloor)->Unit(benchmark::kMillisecond)->UseRealTime();  // the time is the child's

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows; anything left over ends the program before any
  // file is made.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bool ready = MakeFiles();
  if (ready) {
    std::printf("content: %ld bytes; compress %ld bytes; gzip %ld bytes\n", files.size,
                static_cast<long>(std::filesystem::file_size(files.compressed)),
                static_cast<long>(std::filesystem::file_size(files.gzipped)));
    benchmark::RunSpecifiedBenchmarks();
  } else {
    std::fprintf(stderr, "stream_bench: cannot make the input files (compress and gzip needed)\n");
  }
  benchmark::Shutdown();
  // Runs whether or not the files were completed, and after the benchmarks, which reopen them in
  // each iteration.
  if (!files.dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(files.dir, ec);
  }
  return ready ? 0 : 1;
}
