// Building fonts.dir for directories of 200, 2,000 and 20,000 PCF fonts, against
// fontconfig's fc-scan over the same directories. Both run as processes, in turns, after
// one untimed run each so that both find the files in the page cache; the times are the
// medians of the runs (wall and user + system CPU of the process).
//
// fontdir_bench [FONTTOOL] [RUNS]   (defaults: the fonttool beside this build, 5)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "font/atom_table.h"
#include "bdf/bdf_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"

namespace {

struct Sample {
  Font font;
  size_t fontProperty = 0;  // index of FONT in the font's properties
  std::string prefix, suffix;  // the FONT name around the end of its family field
};

// The sample fonts, each with its FONT name split where a number makes it distinct.
bool LoadSamples(std::vector<Sample>& samples) {
  const char* names[] = {"norvane6x12.bdf", "norvane-sans-18.bdf", "norvane-symbols.bdf"};
  const Atom fontAtom = InternString("FONT");
  for (const char* name : names) {
    const std::string path = std::string(NORVANE_SOURCE_DIR) + "/examples/" + name;
    FontStreamPtr in = OpenFontFile(path.c_str());
    Sample& sample = samples.emplace_back();
    if (!in || ReadBdfFont(sample.font, *in, HighBitFirst, HighByteFirst, 1, 1) != StatusSuccess) {
      std::fprintf(stderr, "fontdir_bench: cannot read %s\n", path.c_str());
      return false;
    }
    const FontInfo& info = sample.font.fontInfo;
    for (size_t i = 0; i < info.properties.size(); ++i) {
      if (info.properties[i].nameAtom == fontAtom && info.propertyIsString[i]) sample.fontProperty = i;
    }
    const std::string fontName = AtomName(static_cast<Atom>(info.properties[sample.fontProperty].value));
    // -foundry-family-...: the number goes at the end of the family.
    const size_t third = fontName.find('-', fontName.find('-', 1) + 1);
    sample.prefix = fontName.substr(0, third);
    sample.suffix = fontName.substr(third);
  }
  return true;
}

bool MakeDirectory(std::vector<Sample>& samples, const std::string& dir, int count) {
  std::filesystem::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    Sample& sample = samples[static_cast<size_t>(i) % samples.size()];
    const std::string fontName = sample.prefix + std::to_string(i) + sample.suffix;
    sample.font.fontInfo.properties[sample.fontProperty].value = static_cast<int32_t>(InternString(fontName.c_str()));
    char file[32];
    std::snprintf(file, sizeof file, "/font%05d.pcf", i);
    FontStreamPtr out = CreateFontFile((dir + file).c_str());
    if (!out || WritePcfFont(sample.font, *out) != StatusSuccess || CloseFontFile(std::move(out)) != 0) {
      std::fprintf(stderr, "fontdir_bench: cannot write %s%s\n", dir.c_str(), file);
      return false;
    }
  }
  return true;
}

using benchrun::Median;
using Timing = benchrun::TimedRun;

// Runs the program with its output thrown away.
Timing RunProcess(const std::vector<std::string>& args) { return benchrun::RunTimed(args, {nullptr, true}); }

// The count line of fonts.dir says every font was listed.
bool ListsAll(const std::string& fontsDir, int count) {
  FILE* f = std::fopen(fontsDir.c_str(), "rb");
  int listed = -1;
  if (f != nullptr) {
    if (std::fscanf(f, "%d", &listed) != 1) listed = -1;
    std::fclose(f);
  }
  if (listed != count) std::fprintf(stderr, "fontdir_bench: fonts.dir lists %d of %d fonts\n", listed, count);
  return listed == count;
}

std::string DefaultFonttool() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "fonttool" : (self.parent_path().parent_path() / "fonttool").string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string fonttool = argc > 1 && *argv[1] != '\0' ? argv[1] : DefaultFonttool();
  const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
  std::vector<Sample> samples;
  if (!LoadSamples(samples)) return 1;
  std::string root = (std::filesystem::temp_directory_path() / "fontdir-bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("fontdir_bench: mkdtemp");
    return 1;
  }
  int failures = 0;
  std::printf("%7s  %14s %14s  %14s %14s  %7s %7s\n", "fonts", "fonttool wall", "cpu", "fc-scan wall",
              "cpu", "ratio", "us/font");
  for (int count : {200, 2000, 20000}) {
    const std::string dir = root + "/" + std::to_string(count);
    if (!MakeDirectory(samples, dir, count)) {
      ++failures;
      break;
    }
    const std::string fontsDir = dir + "/fonts.dir";
    const std::vector<std::string> build = {fonttool, dir};
    const std::vector<std::string> scan = {"fc-scan", "--format", "%{file}\n", dir};
    std::vector<double> buildWall, buildCpu, scanWall, scanCpu;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the page cache
      Timing b = RunProcess(build);
      if (run >= 0) std::filesystem::remove(fontsDir);  // the same files for fc-scan as for the build
      Timing s = RunProcess(scan);
      if (b.status != 0 || s.status != 0) {
        std::fprintf(stderr, "fontdir_bench: fonttool exited %d, fc-scan %d\n", b.status, s.status);
        ++failures;
        break;
      }
      if (run < 0) {
        if (!ListsAll(fontsDir, count)) {
          ++failures;
          break;
        }
        std::filesystem::remove(fontsDir);
        continue;
      }
      buildWall.push_back(b.wall);
      buildCpu.push_back(b.cpu);
      scanWall.push_back(s.wall);
      scanCpu.push_back(s.cpu);
    }
    if (buildWall.empty()) break;
    const double bw = Median(buildWall), sw = Median(scanWall);
    std::printf("%7d  %12.1fms %12.1fms  %12.1fms %12.1fms  %7.3f %7.1f\n", count, bw * 1e3,
                Median(buildCpu) * 1e3, sw * 1e3, Median(scanCpu) * 1e3, bw / sw, bw * 1e6 / count);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(root);
  return failures == 0 ? 0 : 1;
}
