// fonttool-convert: the command-line form of the dialog's Convert button.
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/actions.h"
#include "shell/written_outputs.h"

namespace {

constexpr const char* ProgramName = "fonttool-convert";
constexpr const char* ProgramVersion = "0.1.0";

enum LongOnly : int { GlyphPadOpt = 256, ScanUnitOpt, BitOrderOpt, ByteOrderOpt, HelpOpt, VersionOpt };

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "Usage: %s [OPTION]... FILE...\n"
               "Convert BDF 2.1 fonts to PCF files.\n"
               "\n"
               "Each FILE is written to a file of the same base name, up to its first '.',\n"
               "with the suffix \".pcf\", in FILE's own directory. When FILE is '-', standard\n"
               "input is read, and its PCF goes to standard output unless -o names the output.\n"
               "\n"
               "      --glyph-pad=N       pad every glyph row to N bytes: 1, 2, 4 or 8 (default 1)\n"
               "      --scan-unit=N       apply the byte order to units of N bytes: 1, 2 or 4\n"
               "                          (default 1)\n"
               "      --bit-order=ORDER   msb: the leftmost pixel is a byte's high bit;\n"
               "                          lsb: its low bit (default msb)\n"
               "      --byte-order=ORDER  msb or lsb byte first in each scan unit and in the\n"
               "                          file's fields (default msb)\n"
               "  -o, --output=OUT        write the PCF of the single FILE to OUT;\n"
               "                          '-' writes it to standard output\n"
               "      --help              display this help and exit\n"
               "      --version           output version information and exit\n"
               "\n",
               ProgramName);
  // What the input may hold, and the limits on what it may make.
  std::fputs("FILE may hold plain, compress (.Z) or gzip data; compressed data may\n"
             "decode to at most 64 MiB plus 64 bytes per compressed byte. A font's glyph\n"
             "images, counted as if every row were padded to 8 bytes, may take at most\n"
             "64 MiB plus 64 bytes for every byte of font text read; a font that needs\n"
             "more is refused.\n",
             to);
  std::fputs("\n"
             "An existing output is replaced only by a complete new file, which keeps the\n"
             "old one's permission bits; a symbolic link stays a link to the file replaced.\n"
             "An output that is not a regular file, such as a FIFO or a device, is written\n"
             "in place. Two FILEs with the same output, or an output that is the FILE\n"
             "itself, are refused.\n"
             "\n"
             "Exit status is 0 when every FILE was converted, 1 when any failed,\n"
             "and 2 on a usage error.\n",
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

// The PCF beside FILE: its directory, and its base name up to the first '.'.
std::string DefaultOutput(const std::string& file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return MakeOutputName(file);
  return file.substr(0, slash + 1) + MakeOutputName(file.substr(slash + 1));
}

// '-' reads standard input, decoded like any other file.
std::string InputPath(const std::string& file) { return file == "-" ? "/dev/stdin" : file; }

void ReportFailure(ConvertResult result, const std::string& input, const std::string& output,
                   const ConvertDetail& detail) {
  std::fprintf(stderr, "%s\n", ConvertResultMessage(result, input, output).c_str());
  std::string where = detail.path;
  if (where.empty()) {
    where = result == ConvertOpenInputFailed || result == ConvertReadFailed ? input : output;
  }
  if (result == ConvertReadFailed && detail.line > 0) {
    std::fprintf(stderr, "%s: %s:%lld: %s\n", ProgramName, where.c_str(),
                 static_cast<long long>(detail.line), detail.reason.c_str());
  } else {
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, where.c_str(), detail.reason.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  GlyphFormat format;  // glyph pad 1, scan unit 1, high bit and high byte first
  const char* outputOption = nullptr;

  static const option options[] = {
      {"glyph-pad", required_argument, nullptr, GlyphPadOpt},
      {"scan-unit", required_argument, nullptr, ScanUnitOpt},
      {"bit-order", required_argument, nullptr, BitOrderOpt},
      {"byte-order", required_argument, nullptr, ByteOrderOpt},
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, HelpOpt},
      {"version", no_argument, nullptr, VersionOpt},
      {nullptr, 0, nullptr, 0},
  };
  // getopt's own messages name the program by argv[0]; give it the program's name.
  std::string program = ProgramName;
  if (argc > 0) argv[0] = program.data();
  int opt;
  while ((opt = getopt_long(argc, argv, "o:", options, nullptr)) != -1) {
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

  WrittenOutputs written;
  bool allConverted = true;
  for (const std::string& file : files) {
    const bool fromStandardInput = file == "-";
    const std::string input = fromStandardInput ? "standard input" : file;  // as messages say
    const bool toStandardOutput =
        outputOption != nullptr ? std::strcmp(outputOption, "-") == 0 : fromStandardInput;
    std::string output = "standard output";
    if (!toStandardOutput) output = outputOption != nullptr ? outputOption : DefaultOutput(file);

    ConvertDetail detail;
    ConvertResult result;
    const std::string earlier = toStandardOutput ? written.EarlierInputOnHandle(STDOUT_FILENO)
                                                 : written.EarlierInput(output);
    if (!earlier.empty()) {
      result = ConvertOpenOutputFailed;
      detail.reason = "already written from '" + earlier + "' in this run";
    } else if (toStandardOutput) {
      std::fflush(stdout);
      int fd = ::dup(STDOUT_FILENO);
      FontStreamPtr stream = fd >= 0 ? CreateFontStreamOnHandle(fd) : nullptr;
      result = ConvertFontToStream(InputPath(file), std::move(stream), format, &detail);
      if (result == ConvertOk) written.AddOnHandle(STDOUT_FILENO, input);
    } else {
      result = ConvertFontFile(InputPath(file), output, format, &detail);
      if (result == ConvertOk) written.Add(output, input);
    }
    if (result != ConvertOk) {
      ReportFailure(result, input, output, detail);
      allConverted = false;
    }
  }
  return allConverted ? 0 : 1;
}
