// Reading Unifont in each format the converter reads, in process: BDF, PCF, OTB, .hex and
// PSF (the console set the PSF writer chooses of it). Each read of OTB, .hex and PSF may
// take at most the time of the BDF read; the program fails when one takes longer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/convert_action.h"

namespace {

const char* const HexPath = "/usr/share/unifont/unifont.hex";

// The fastest of a few reads of the file, in milliseconds; negative when a read fails.
double BestReadMs(const std::string& path, int rounds, size_t& glyphs) {
  double best = 1e18;
  for (int i = 0; i < rounds; ++i) {
    Font font;
    ConvertDetail detail;
    const auto start = std::chrono::steady_clock::now();
    if (ReadFontFile(path, GlyphFormat{}, font, &detail) != ConvertOk) {
      std::fprintf(stderr, "read_formats_bench: %s: %s\n", path.c_str(), detail.reason.c_str());
      return -1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ms);
    glyphs = static_cast<size_t>(font.bitmapFont->glyphCount);
  }
  return best;
}

bool Convert(const std::string& in, const std::string& out, const char* format) {
  OutputForm form;
  form.format = FindFontFormat(format);
  ConvertDetail detail;
  if (ConvertFontFile(in, out, GlyphFormat{}, &detail, form) == ConvertOk) return true;
  std::fprintf(stderr, "read_formats_bench: %s: %s\n", out.c_str(), detail.reason.c_str());
  return false;
}

}  // namespace

int main() {
  if (!std::filesystem::exists(HexPath)) {
    std::fprintf(stderr, "read_formats_bench: no %s (the unifont package)\n", HexPath);
    return 1;
  }
  const std::string dir = std::filesystem::temp_directory_path() / "norvane-read-formats-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string bdf = dir + "/unifont.bdf";
  bool ok = Convert(HexPath, bdf, "bdf") && Convert(bdf, dir + "/unifont.pcf", "pcf") &&
            Convert(bdf, dir + "/unifont.otb", "otb") && Convert(bdf, dir + "/unifont.psf", "psf");
  struct Row {
    const char* format;
    std::string path;
    bool bounded;  // at most the BDF read's time
  } rows[] = {
      {"BDF", bdf, false},
      {"PCF", dir + "/unifont.pcf", false},
      {"OTB", dir + "/unifont.otb", true},
      {".hex", HexPath, true},
      {"PSF (console set)", dir + "/unifont.psf", true},
  };
  double bdfMs = 0;
  for (const Row& row : rows) {
    if (!ok) break;
    size_t glyphs = 0;
    const double ms = BestReadMs(row.path, 7, glyphs);
    if (ms < 0) {
      ok = false;
      break;
    }
    if (!row.bounded) bdfMs = std::max(bdfMs, row.format[0] == 'B' ? ms : bdfMs);
    const bool within = !row.bounded || ms <= bdfMs;
    std::printf("%-18s %6zu glyphs  %8.2f ms%s\n", row.format, glyphs, ms,
                row.bounded ? (within ? "  (within the BDF read)" : "  SLOWER THAN THE BDF READ")
                            : "");
    ok = ok && within;
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
