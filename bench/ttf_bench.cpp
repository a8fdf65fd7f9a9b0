// Unifont (about 57,000 glyphs) to TrueType against the same BDF to OTB, both as whole
// fonttool-convert runs, alternating, so that the machine's load falls on both alike. The
// targets: TrueType takes at most twice the OTB conversion's time and at most twice its
// peak memory. Then the outlines' points against the 4 a pixel of one square per pixel,
// and the woff2 library's Brotli qualities on Unifont and on a 16-pixel Latin font
// (DejaVu Sans through otf2bdf): time and size against the TrueType file and its gzip -9.
//
// ttf_bench [UNIFONT.hex] [RUNS]   (defaults: /usr/share/unifont/unifont.hex, 5)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bdf/bdf_reader.h"
#include "bench/timed_run.h"
#include "platform/font_file_open.h"
#include "tools/unifont_bdf.h"
#include "ttf/pixel_contours.h"
#include "ttf/woff2_compress.h"

namespace {

constexpr double TimeTarget = 2.0;
constexpr double MemoryTarget = 2.0;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
      bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
  }
  return bytes;
}

// The size of gzip -9 of the file.
long GzipSize(const std::string& path) {
  const std::string command = "gzip -9 -c '" + path + "' | wc -c";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long size = -1;
  if (std::fscanf(pipe, "%ld", &size) != 1) size = -1;
  ::pclose(pipe);
  return size;
}

// Points of every glyph's outlines and ink pixels, and the time the tracing took.
bool CountPoints(const std::string& bdf, uint64_t& points, uint64_t& pixels, double& seconds) {
  FontStreamPtr in = OpenFontFile(bdf.c_str());
  if (!in) return false;
  Font font;
  if (ReadBdfFont(font, *in, HighBitFirst, HighByteFirst, 1, 1) != StatusSuccess) return false;
  CloseFontFile(std::move(in));
  ContourTracer tracer;
  points = pixels = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const Glyph& glyph : font.bitmapFont->glyphs) {
    TraceGlyphContours(font, glyph, tracer);
    points += tracer.contours.points.size();
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const Glyph& glyph : font.bitmapFont->glyphs) {
    const CharMetrics& m = glyph.glyphMetrics;
    const int32_t width = m.rightBearing - m.leftBearing, height = m.ascent + m.descent;
    if (glyph.bitmap == nullptr || width <= 0 || height <= 0) continue;
    const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x)
        pixels += (glyph.bitmap[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] >>
                   (7 - x % 8)) &
                  1;
    }
  }
  return true;
}

void QualityTable(const char* name, const std::string& ttf) {
  const std::vector<uint8_t> font = ReadFile(ttf);
  const long gzip = GzipSize(ttf);
  std::printf("%s: TrueType %zu bytes, gzip -9 %ld bytes\n", name, font.size(), gzip);
  std::printf("  quality     time     WOFF2 bytes  / TrueType  / gzip -9\n");
  for (int quality = 0; quality <= 11; ++quality) {
    std::vector<uint8_t> out;
    Failure failure;
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      if (!CompressWoff2(font.data(), font.size(), quality, out, &failure)) {
        std::printf("  %7d  %s\n", quality, failure.reason.c_str());
        return;
      }
      times.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (times.back() > 2.0) break;  // the slow qualities once
    }
    std::printf("  %7d  %7.1f ms  %11zu  %9.3f  %8.3f\n", quality, benchrun::Median(times) * 1e3,
                out.size(), static_cast<double>(out.size()) / static_cast<double>(font.size()),
                static_cast<double>(out.size()) / static_cast<double>(gzip));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* hexPath = argc > 1 ? argv[1] : "/usr/share/unifont/unifont.hex";
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (runs < 1) runs = 1;
  std::string dir = (std::filesystem::temp_directory_path() / "ttf-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("ttf_bench: mkdtemp");
    return 1;
  }
  const std::string bdf = dir + "/unifont.bdf", otb = dir + "/unifont.otb",
                    ttf = dir + "/unifont.ttf";
  std::string error;
  if (!unifontbdf::ConvertHexFileToBdf(hexPath, bdf, &error)) {
    std::fprintf(stderr, "ttf_bench: %s\n", error.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  std::vector<benchrun::TimedRun> otbRuns, ttfRuns;
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    otbRuns.push_back(benchrun::RunTimed({NORVANE_CONVERT_PROGRAM, "--to=otb", "-o", otb, bdf}));
    ttfRuns.push_back(benchrun::RunTimed({NORVANE_CONVERT_PROGRAM, "--to=ttf", "-o", ttf, bdf}));
    ok = otbRuns.back().status == 0 && ttfRuns.back().status == 0;
  }
  std::error_code ec;
  const uintmax_t otbBytes = std::filesystem::file_size(otb, ec),
                  ttfBytes = std::filesystem::file_size(ttf, ec);
  if (!ok) {
    std::fprintf(stderr, "ttf_bench: a conversion failed\n");
    std::filesystem::remove_all(dir, ec);
    return 1;
  }
  const benchrun::RunSummary o = benchrun::Summarize(otbRuns), t = benchrun::Summarize(ttfRuns);
  std::printf("Unifont from %s, %d runs each, whole fonttool-convert runs (medians):\n", hexPath,
              runs);
  std::printf("  BDF -> OTB: %8.1f ms, CPU %8.1f ms, peak %6.1f MiB, %ju bytes\n", o.wall * 1e3,
              o.cpu * 1e3, static_cast<double>(o.peakKb) / 1024.0, otbBytes);
  std::printf("  BDF -> TTF: %8.1f ms, CPU %8.1f ms, peak %6.1f MiB, %ju bytes\n", t.wall * 1e3,
              t.cpu * 1e3, static_cast<double>(t.peakKb) / 1024.0, ttfBytes);
  const double timeRatio = t.wall / o.wall,
               memoryRatio = static_cast<double>(t.peakKb) / static_cast<double>(o.peakKb);
  const bool met = timeRatio <= TimeTarget && memoryRatio <= MemoryTarget;
  std::printf(
      "  TTF / OTB: time %.3f (CPU %.3f, target <= %.1f), peak memory %.3f (target <= %.1f): %s\n",
      timeRatio, t.cpu / o.cpu, TimeTarget, memoryRatio, MemoryTarget, met ? "met" : "MISSED");

  uint64_t points = 0, pixels = 0;
  double traceSeconds = 0;
  if (CountPoints(bdf, points, pixels, traceSeconds)) {
    std::printf(
        "  outlines: %llu points for %llu ink pixels (%.3f a pixel; a square per pixel: "
        "%llu, 4 a pixel), traced in %.1f ms\n",
        static_cast<unsigned long long>(points), static_cast<unsigned long long>(pixels),
        static_cast<double>(points) / static_cast<double>(pixels),
        static_cast<unsigned long long>(4 * pixels), traceSeconds * 1e3);
  }

  QualityTable("Unifont", ttf);
  const std::string latinBdf = dir + "/sans16.bdf", latinTtf = dir + "/sans16.ttf";
  const std::string makeLatin = "otf2bdf -r 72 -p 16 -l '32_126 160_591' -o '" + latinBdf +
                                "' /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf >/dev/null 2>&1";
  if (std::system(makeLatin.c_str()) >= 0 &&
      benchrun::RunTimed({NORVANE_CONVERT_PROGRAM, "--to=ttf", "-o", latinTtf, latinBdf}).status ==
          0) {
    QualityTable("DejaVu Sans, 16 pixels, Latin", latinTtf);
  } else {
    std::printf("DejaVu Sans at 16 pixels: otf2bdf or the conversion failed\n");
  }
  std::filesystem::remove_all(dir, ec);
  return met ? 0 : 1;
}
