// Building fonts.dir for directories of real fonts, against fontconfig's fc-scan over the
// same directories: the DejaVu faces at seven sizes and Unifont's narrow glyphs (71 fonts,
// each under 1 MB as PCF), copied to 200, 2,000 and 20,000 files, each copy with its own
// FONT name, once as plain PCF and once as .pcf.gz. Both programs run as processes, in
// turns, after one untimed run each so that both find the files in the page cache; the
// times are the medians of the runs (wall and user + system CPU of the process), the
// memory the largest peak resident size.
//
// fontdir_bench [FONTTOOL] [RUNS] [COUNT...]   (defaults: the fonttool beside this build,
//                                               5, and 200 2000 20000)
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/real_fonts.h"
#include "bench/timed_run.h"
#include "font/atom_table.h"
#include "bdf/bdf_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"
#include "tools/unifont_bdf.h"

namespace fs = std::filesystem;

namespace {

constexpr int NumberDigits = 5;  // copies are numbered 00000 to 99999
constexpr int GzipLevel = 9;     // as fonts are shipped

// One font as PCF bytes whose FONT name holds a number that each copy sets.
struct Template {
  std::vector<uint8_t> pcf;
  std::vector<size_t> numberAt;  // where the number's digits lie in pcf
};

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The real fonts as BDF files in dir, sorted by name.
std::vector<fs::path> MakeRealBdfs(const std::string& dir) {
  std::vector<fs::path> bdfs;
  std::string error;
  const std::string narrow = dir + "/unifontnarrow.bdf";
  if (!unifontbdf::ConvertHexFileToBdf("/usr/share/unifont/unifont.hex", narrow, &error, true)) {
    std::fprintf(stderr, "fontdir_bench: %s\n", error.c_str());
    return bdfs;
  }
  benchfonts::MakeDejaVuBdfs(dir);
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".bdf" && entry.file_size() > 0) bdfs.push_back(entry.path());
  }
  std::sort(bdfs.begin(), bdfs.end());
  return bdfs;
}

// Reads the BDF, puts a number of zeros at the end of its family name and writes the PCF.
bool MakeTemplate(const fs::path& bdf, const std::string& scratch, Template& t) {
  FontStreamPtr in = OpenFontFile(bdf.c_str());
  Font font;
  if (!in || ReadBdfFont(font, *in, HighBitFirst, HighByteFirst, 1, 1) != StatusSuccess) {
    std::fprintf(stderr, "fontdir_bench: cannot read %s\n", bdf.c_str());
    return false;
  }
  CloseFontFile(std::move(in));
  FontInfo& info = font.fontInfo;
  const Atom fontAtom = InternString("FONT");
  std::string name;
  for (size_t i = 0; i < info.properties.size(); ++i) {
    if (info.properties[i].nameAtom != fontAtom || !info.propertyIsString[i]) continue;
    name = AtomName(static_cast<Atom>(info.properties[i].value));
    // -foundry-family-...: the number goes at the end of the family.
    const size_t third = name.find('-', name.find('-', 1) + 1);
    name.insert(third, std::string(NumberDigits, '0'));
    info.properties[i].value = static_cast<int32_t>(InternString(name.c_str()));
  }
  FontStreamPtr out = CreateFontFile(scratch.c_str());
  const bool written = !name.empty() && out && WritePcfFont(font, *out) == StatusSuccess &&
                       CloseFontFile(std::move(out)) == 0;
  if (!written) {
    std::fprintf(stderr, "fontdir_bench: cannot make a PCF of %s\n", bdf.c_str());
    return false;
  }
  t.pcf = Bytes(scratch);
  const size_t digitsAt = name.find('-', name.find('-', 1) + 1);
  for (auto at = std::search(t.pcf.begin(), t.pcf.end(), name.begin(), name.end());
       at != t.pcf.end(); at = std::search(at + 1, t.pcf.end(), name.begin(), name.end())) {
    t.numberAt.push_back(static_cast<size_t>(at - t.pcf.begin()) + digitsAt);
  }
  return !t.numberAt.empty();
}

// Copy i of its template, numbered i.
std::vector<uint8_t> Copy(const std::vector<Template>& templates, int i) {
  const Template& t = templates[static_cast<size_t>(i) % templates.size()];
  std::vector<uint8_t> pcf = t.pcf;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", NumberDigits, i % 100000);
  for (size_t at : t.numberAt)
    std::copy(digits, digits + NumberDigits, pcf.begin() + static_cast<long>(at));
  return pcf;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out.flush());
}

// count copies in dir, compressed when gzip says so; a few threads share the work.
bool MakeDirectory(const std::vector<Template>& templates, const std::string& dir, int count,
                   bool gzip) {
  fs::create_directories(dir);
  const unsigned threads = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
  std::vector<int> failed(threads, 0);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&, w] {
      libdeflate_compressor* compressor = gzip ? libdeflate_alloc_compressor(GzipLevel) : nullptr;
      std::vector<uint8_t> packed;
      for (int i = static_cast<int>(w); i < count; i += static_cast<int>(threads)) {
        const std::vector<uint8_t> pcf = Copy(templates, i);
        char file[40];
        std::snprintf(file, sizeof file, "/font%0*d.pcf%s", NumberDigits, i, gzip ? ".gz" : "");
        if (!gzip) {
          failed[w] += !WriteFile(dir + file, pcf.data(), pcf.size());
          continue;
        }
        packed.resize(libdeflate_gzip_compress_bound(compressor, pcf.size()));
        const size_t n = libdeflate_gzip_compress(compressor, pcf.data(), pcf.size(), packed.data(),
                                                  packed.size());
        failed[w] += n == 0 || !WriteFile(dir + file, packed.data(), n);
      }
      libdeflate_free_compressor(compressor);
    });
  }
  for (std::thread& t : workers) t.join();
  if (std::count(failed.begin(), failed.end(), 0) != static_cast<long>(threads)) {
    std::fprintf(stderr, "fontdir_bench: cannot write the fonts of %s\n", dir.c_str());
    return false;
  }
  return true;
}

using benchrun::Median;
using Timing = benchrun::TimedRun;

// Runs the program with its output thrown away.
Timing RunProcess(benchrun::Launcher& launcher, const std::vector<std::string>& args) {
  return launcher.Run(args, {nullptr, true});
}

// The count line of fonts.dir says every font was listed.
bool ListsAll(const std::string& fontsDir, int count) {
  FILE* f = std::fopen(fontsDir.c_str(), "rb");
  int listed = -1;
  if (f != nullptr) {
    if (std::fscanf(f, "%d", &listed) != 1) listed = -1;
    std::fclose(f);
  }
  if (listed != count)
    std::fprintf(stderr, "fontdir_bench: fonts.dir lists %d of %d fonts\n", listed, count);
  return listed == count;
}

std::string DefaultFonttool() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "fonttool" : (self.parent_path().parent_path() / "fonttool").string();
}

struct Measured {
  double buildWall = 0, buildCpu = 0, scanWall = 0, scanCpu = 0;
  long buildPeakKb = 0, scanPeakKb = 0;
};

// fonttool and fc-scan over dir in turns; false when either failed or a font was missed.
bool Measure(benchrun::Launcher& launcher, const std::string& fonttool, const std::string& dir,
             int count, int runs, Measured& m) {
  const std::string fontsDir = dir + "/fonts.dir";
  const std::vector<std::string> build = {fonttool, dir};
  const std::vector<std::string> scan = {"fc-scan", "--format", "%{file}\n", dir};
  std::vector<double> buildWall, buildCpu, scanWall, scanCpu;
  for (int run = -1; run < runs; ++run) {  // run -1 warms the page cache
    const Timing b = RunProcess(launcher, build);
    if (run < 0 && !ListsAll(fontsDir, count)) return false;
    fs::remove(fontsDir);  // the same files for fc-scan as for the build
    const Timing s = RunProcess(launcher, scan);
    if (b.status != 0 || s.status != 0) {
      std::fprintf(stderr, "fontdir_bench: fonttool exited %d, fc-scan %d\n", b.status, s.status);
      return false;
    }
    if (run < 0) continue;
    buildWall.push_back(b.wall);
    buildCpu.push_back(b.cpu);
    scanWall.push_back(s.wall);
    scanCpu.push_back(s.cpu);
    m.buildPeakKb = std::max(m.buildPeakKb, b.peakKb);
    m.scanPeakKb = std::max(m.scanPeakKb, s.peakKb);
  }
  m.buildWall = Median(buildWall);
  m.buildCpu = Median(buildCpu);
  m.scanWall = Median(scanWall);
  m.scanCpu = Median(scanCpu);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchrun::Launcher launcher;  // before the fonts take memory
  const std::string fonttool = argc > 1 && *argv[1] != '\0' ? argv[1] : DefaultFonttool();
  const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
  std::vector<int> counts;
  for (int i = 3; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
  if (counts.empty()) counts = {200, 2000, 20000};

  std::string root = (fs::temp_directory_path() / "fontdir-bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("fontdir_bench: mkdtemp");
    return 1;
  }
  const std::string sources = root + "/bdf";
  fs::create_directories(sources);
  std::vector<Template> templates;
  for (const fs::path& bdf : MakeRealBdfs(sources)) {
    if (!MakeTemplate(bdf, root + "/scratch.pcf", templates.emplace_back())) templates.pop_back();
  }
  fs::remove_all(sources);
  size_t bytes = 0;
  for (const Template& t : templates) bytes += t.pcf.size();
  if (templates.size() < 71) {
    std::fprintf(stderr, "fontdir_bench: only %zu real fonts could be made\n", templates.size());
    fs::remove_all(root);
    return 1;
  }
  std::printf("%zu real fonts, %.0f KB of PCF each on average; %d runs each\n", templates.size(),
              static_cast<double>(bytes) / 1e3 / static_cast<double>(templates.size()), runs);
  std::printf("%-7s %7s  %14s %12s  %14s %12s  %7s %8s  %9s %9s\n", "form", "fonts",
              "fonttool wall", "cpu", "fc-scan wall", "cpu", "ratio", "us/font", "peak MiB",
              "fc-scan");
  int failures = 0;
  for (bool gzip : {false, true}) {
    for (int count : counts) {
      const std::string dir = root + "/" + (gzip ? "gz" : "pcf") + std::to_string(count);
      Measured m;
      if (!MakeDirectory(templates, dir, count, gzip) ||
          !Measure(launcher, fonttool, dir, count, runs, m)) {
        ++failures;
        fs::remove_all(dir);
        continue;
      }
      fs::remove_all(dir);
      std::printf("%-7s %7d  %12.1fms %10.1fms  %12.1fms %10.1fms  %7.3f %8.1f  %9.1f %9.1f\n",
                  gzip ? ".pcf.gz" : ".pcf", count, m.buildWall * 1e3, m.buildCpu * 1e3,
                  m.scanWall * 1e3, m.scanCpu * 1e3, m.buildWall / m.scanWall,
                  m.buildWall * 1e6 / count, static_cast<double>(m.buildPeakKb) / 1024.0,
                  static_cast<double>(m.scanPeakKb) / 1024.0);
      std::fflush(stdout);
    }
  }
  fs::remove_all(root);
  return failures == 0 ? 0 : 1;
}
