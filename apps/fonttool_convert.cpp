// fonttool-convert: the command-line form of the dialog's Convert button.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process_start.h"
#include "shell/actions.h"
#include "shell/file_uses.h"
#include "shell/parallel_tasks.h"
#include "shell/written_outputs.h"

namespace {

constexpr const char* ProgramName = "fonttool-convert";
constexpr const char* ProgramVersion = "0.1.0";

enum LongOnly : int {
  GlyphPadOpt = 256,
  ScanUnitOpt,
  BitOrderOpt,
  ByteOrderOpt,
  ToOpt,
  GzipOpt,
  HelpOpt,
  VersionOpt,
};

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "Usage: %s [OPTION]... FILE...\n"
               "Convert BDF 2.1 and PCF fonts to PCF files, or to BDF 2.1 text.\n"
               "\n"
               "Each FILE is written to a file of the same base name, up to its first '.',\n"
               "with the suffix \".pcf\" (\".bdf\" with --to=bdf, then \".gz\" with --gzip), in\n"
               "FILE's own directory. When FILE is '-', standard input is read, and what it\n"
               "makes goes to standard output unless -o names the output.\n"
               "\n"
               "      --glyph-pad=N       pad every glyph row to N bytes: 1, 2, 4 or 8 (default 1)\n"
               "      --scan-unit=N       apply the byte order to units of N bytes: 1, 2 or 4\n"
               "                          (default 1)\n"
               "      --bit-order=ORDER   msb: the leftmost pixel is a byte's high bit;\n"
               "                          lsb: its low bit (default msb)\n"
               "      --byte-order=ORDER  msb or lsb byte first in each scan unit and in the\n"
               "                          file's fields (default msb)\n"
               "      --to=FORMAT         pcf: write PCF in the layout above (default);\n"
               "                          bdf: write BDF 2.1 text\n"
               "      --gzip              compress what is written with gzip\n"
               "  -j, --jobs=N            convert up to N files at once (default: the number of\n"
               "                          processors available); -j 1 converts one by one\n"
               "  -o, --output=OUT        write the output of the single FILE to OUT;\n"
               "                          '-' writes it to standard output\n"
               "      --help              display this help and exit\n"
               "      --version           output version information and exit\n"
               "\n",
               ProgramName);
  // What the input may hold, and the limits on what it may make.
  std::fputs("FILE may hold a BDF or a PCF font, told apart by content, as plain, compress\n"
             "(.Z) or gzip data; compressed data may decode to at most 64 MiB plus 64 bytes\n"
             "per compressed byte. A font's glyph images, counted as if every row were\n"
             "padded to 8 bytes, may take at most 64 MiB plus 64 bytes for every byte of\n"
             "font text read; a font that needs more is refused. A PCF file may hold at\n"
             "most 1 GiB.\n",
             to);
  std::fputs("\n"
             "An existing output is replaced only by a complete new file, which keeps the\n"
             "old one's permission bits; a symbolic link stays a link to the file replaced.\n"
             "An output that is not a regular file, such as a FIFO or a device, is written\n"
             "in place. Two FILEs with the same output are refused, and so is an output\n"
             "that is the FILE itself, except a PCF file written again as PCF: it is read\n"
             "whole first, so a PCF can be re-laid in place.\n"
             "\n"
             "Files converted at once report in the order of the FILEs, and one that fails\n"
             "stops none of the others. Exit status is 0 when every FILE was converted, 1\n"
             "when any failed, and 2 on a usage error.\n",
             to);
}

int UsageError(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", ProgramName);
  return 2;
}

bool ParseOrder(const char* text, uint8_t highFirst, uint8_t lowFirst, uint8_t& out) {
  if (std::strcmp(text, "msb") == 0) {
    out = highFirst;
  } else if (std::strcmp(text, "lsb") == 0) {
    out = lowFirst;
  } else {
    return false;
  }
  return true;
}

bool ParseChoice(const char* text, std::initializer_list<int> allowed, uint8_t& out) {
  for (int value : allowed) {
    if (std::strcmp(text, std::to_string(value).c_str()) == 0) {
      out = static_cast<uint8_t>(value);
      return true;
    }
  }
  return false;
}

bool ParseJobs(const char* text, int& out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

// The output beside FILE: its directory, and its base name up to the first '.'.
std::string DefaultOutput(const std::string& file, const OutputForm& form) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return MakeOutputName(file, form);
  return file.substr(0, slash + 1) + MakeOutputName(file.substr(slash + 1), form);
}

// '-' reads standard input, decoded like any other file.
std::string InputPath(const std::string& file) { return file == "-" ? "/dev/stdin" : file; }

std::string FailureText(ConvertResult result, const std::string& input, const std::string& output,
                        const ConvertDetail& detail) {
  std::string text = ConvertResultMessage(result, input, output) + "\n";
  std::string where = detail.path;
  if (where.empty()) {
    where = result == ConvertOpenInputFailed || result == ConvertReadFailed ? input : output;
  }
  text += std::string(ProgramName) + ": " + where + ":";
  if (result == ConvertReadFailed && detail.line > 0) text += std::to_string(detail.line) + ":";
  return text + " " + detail.reason + "\n";
}

// One FILE of the run, with the names its messages use.
struct FileTask {
  std::string file;    // as given
  std::string input;   // as messages name it
  std::string output;  // the path written, or "standard output"
  bool toStandardOutput = false;
};

struct Conversion {
  GlyphFormat format;
  OutputForm form;
  std::vector<FileTask> tasks;
  WrittenOutputs written;

  // An output an earlier FILE wrote fails this one without converting it.
  bool Settle(size_t i, TaskReport& report) const {
    const FileTask& t = tasks[i];
    const std::string earlier = t.toStandardOutput ? written.EarlierInputOnHandle(STDOUT_FILENO)
                                                   : written.EarlierInput(t.output);
    if (earlier.empty()) return false;
    ConvertDetail detail;
    detail.reason = "already written from '" + earlier + "' in this run";
    report.ok = false;
    report.messages = FailureText(ConvertOpenOutputFailed, t.input, t.output, detail);
    return true;
  }

  TaskReport Run(size_t i) const {
    const FileTask& t = tasks[i];
    ConvertDetail detail;
    ConvertResult result;
    if (t.toStandardOutput) {
      std::fflush(stdout);
      int fd = ::dup(STDOUT_FILENO);
      FontStreamPtr stream;
      if (fd >= 0) stream = CreateOutputStreamOnHandle(fd, form);
      result = ConvertFontToStream(InputPath(t.file), std::move(stream), format, &detail, form);
    } else {
      result = ConvertFontFile(InputPath(t.file), t.output, format, &detail, form);
    }
    TaskReport report;
    report.ok = result == ConvertOk;
    if (!report.ok) report.messages = FailureText(result, t.input, t.output, detail);
    return report;
  }

  void Ended(size_t i, const TaskReport& report) {
    if (!report.ok) return;
    const FileTask& t = tasks[i];
    if (t.toStandardOutput) {
      written.AddOnHandle(STDOUT_FILENO, t.input);
    } else {
      written.Add(t.output, t.input);
    }
  }

  // What each FILE reads and writes, and its size, for running several at once.
  std::vector<ParallelTask> Plan() const {
    std::vector<std::vector<FileUse>> uses;
    std::vector<ParallelTask> plan(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
      const FileTask& t = tasks[i];
      std::vector<FileUse> use;
      if (t.file == "-") {
        use.push_back({StandardInputIdentity(), true});
      } else {
        use.push_back({IdentifyFile(t.file), false});
        struct stat st;
        if (::stat(t.file.c_str(), &st) == 0) plan[i].size = static_cast<uint64_t>(st.st_size);
      }
      use.push_back({t.toStandardOutput ? IdentifyHandle(STDOUT_FILENO) : IdentifyFile(t.output),
                     true});
      uses.push_back(std::move(use));
    }
    std::vector<std::vector<size_t>> waits = OrderFileUses(uses);
    for (size_t i = 0; i < tasks.size(); ++i) plan[i].waits = std::move(waits[i]);
    return plan;
  }
};

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  IgnoreFileSizeLimitSignal();
  Conversion run;  // glyph pad 1, scan unit 1, high bit and high byte first; PCF
  GlyphFormat& format = run.format;
  const char* outputOption = nullptr;
  int jobs = 0;  // 0: the processors available

  static const option options[] = {
      {"glyph-pad", required_argument, nullptr, GlyphPadOpt},
      {"scan-unit", required_argument, nullptr, ScanUnitOpt},
      {"bit-order", required_argument, nullptr, BitOrderOpt},
      {"byte-order", required_argument, nullptr, ByteOrderOpt},
      {"to", required_argument, nullptr, ToOpt},
      {"gzip", no_argument, nullptr, GzipOpt},
      {"jobs", required_argument, nullptr, 'j'},
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, HelpOpt},
      {"version", no_argument, nullptr, VersionOpt},
      {nullptr, 0, nullptr, 0},
  };
  // getopt's own messages name the program by argv[0]; give it the program's name.
  std::string program = ProgramName;
  if (argc > 0) argv[0] = program.data();
  int opt;
  while ((opt = getopt_long(argc, argv, "j:o:", options, nullptr)) != -1) {
    switch (opt) {
      case GlyphPadOpt:
        if (!ParseChoice(optarg, {1, 2, 4, 8}, format.glyphPad)) {
          return UsageError("invalid glyph pad '" + std::string(optarg) +
                            "' (use 1, 2, 4 or 8)");
        }
        break;
      case ScanUnitOpt:
        if (!ParseChoice(optarg, {1, 2, 4}, format.scanUnit)) {
          return UsageError("invalid scan unit '" + std::string(optarg) + "' (use 1, 2 or 4)");
        }
        break;
      case BitOrderOpt:
        if (!ParseOrder(optarg, HighBitFirst, LowBitFirst, format.bitOrder)) {
          return UsageError("invalid bit order '" + std::string(optarg) + "' (use msb or lsb)");
        }
        break;
      case ByteOrderOpt:
        if (!ParseOrder(optarg, HighByteFirst, LowByteFirst, format.byteOrder)) {
          return UsageError("invalid byte order '" + std::string(optarg) + "' (use msb or lsb)");
        }
        break;
      case ToOpt:
        if (std::strcmp(optarg, "pcf") != 0 && std::strcmp(optarg, "bdf") != 0) {
          return UsageError("invalid output format '" + std::string(optarg) +
                            "' (use pcf or bdf)");
        }
        run.form.bdf = std::strcmp(optarg, "bdf") == 0;
        break;
      case GzipOpt:
        run.form.gzip = true;
        break;
      case 'j':
        if (!ParseJobs(optarg, jobs)) {
          return UsageError("invalid job count '" + std::string(optarg) +
                            "' (use a whole number from 1)");
        }
        break;
      case 'o':
        outputOption = optarg;
        break;
      case HelpOpt:
        PrintUsage(stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case VersionOpt:
        std::printf("%s (Norvane Font Tool) %s\n", ProgramName, ProgramVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
      default:  // getopt has said what was wrong
        return UsageError("");
    }
  }
  std::vector<std::string> files(argv + optind, argv + argc);
  if (files.empty()) return UsageError("missing file operand");
  if (outputOption != nullptr && files.size() > 1) {
    return UsageError("-o names the output of a single FILE, but " +
                      std::to_string(files.size()) + " were given");
  }

  for (const std::string& file : files) {
    FileTask t;
    t.file = file;
    const bool fromStandardInput = file == "-";
    t.input = fromStandardInput ? "standard input" : file;  // as messages say
    t.toStandardOutput =
        outputOption != nullptr ? std::strcmp(outputOption, "-") == 0 : fromStandardInput;
    t.output = "standard output";
    if (!t.toStandardOutput) {
      t.output = outputOption != nullptr ? outputOption : DefaultOutput(file, run.form);
    }
    run.tasks.push_back(std::move(t));
  }

  if (jobs == 0) jobs = AvailableProcessors();
  if (static_cast<size_t>(jobs) > files.size()) jobs = static_cast<int>(files.size());
  ParallelTaskOps ops;
  ops.settle = [&](size_t i, TaskReport& report) { return run.Settle(i, report); };
  ops.run = [&](size_t i) { return run.Run(i); };
  ops.ended = [&](size_t i, const TaskReport& report) { run.Ended(i, report); };
  ops.lost = [&](size_t i, const std::string& why) {
    return std::string(ProgramName) + ": " + run.tasks[i].input + ": " + why + "\n";
  };
  return RunParallelTasks(run.Plan(), jobs, ops) ? 0 : 1;
}
