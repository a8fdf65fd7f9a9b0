#include "cli/convert_options.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actions/font_formats.h"
#include "cli/program_version.h"
#include "font/glyph_scale.h"
#include "platform/visible_text.h"
#include "psf/glyph_set.h"

namespace {

enum LongOnly : int {
  GlyphPadOpt = 256,
  ScanUnitOpt,
  BitOrderOpt,
  ByteOrderOpt,
  ToOpt,
  GzipOpt,
  ScaleOpt,
  GlyphsOpt,
  FamilyOpt,
  StrikeOpt,
  HelpOpt,
  VersionOpt,
  InfoOpt,
};

int UsageError(const std::string& message) {
  if (!message.empty())
    std::fprintf(stderr, "%s: %s\n", ConvertProgramName, VisibleText(message).c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", ConvertProgramName);
  return 2;
}

// The caller passes the two constants to choose from, so one function serves both bit order and
// byte order. Other text, "MSB" included, leaves out untouched.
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

// The text must equal the decimal spelling of an allowed value, so "04", "+4" and "4x" are refused
// without any overflow check. Allowed values must fit in a uint8_t.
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
  // strtol reports overflow through errno but never clears it; a leftover value would make a good
  // number look bad.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits leaves end at text, and "8x" leaves it at the 'x'. The upper bound keeps the cast to
  // int exact; the lower one keeps 0 for its meaning as the default.
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

// The names of the formats that pick takes: "pcf, bdf or psf".
std::string FormatNames(bool (*pick)(const FontFormat&)) {
  std::string names;
  const auto formats = FontFormats();
  size_t left = 0;
  for (const FontFormat& format : formats) left += pick(format) ? 1u : 0u;
  for (const FontFormat& format : formats) {
    if (!pick(format)) continue;
    --left;
    names += format.name;
    if (left > 0) names += left == 1 ? " or " : ", ";
  }
  return names;
}

// "pcf or bdf": the formats --to takes.
std::string WritableFormatNames() {
  return FormatNames([](const FontFormat& f) { return f.write != nullptr; });
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The set of --glyphs: "console", or a file of code points and ranges.
bool ParseGlyphsOption(const char* text, PsfGlyphOptions& options, std::string& why) {
  if (std::strcmp(text, "console") == 0) {
    options.choice = PsfGlyphOptions::Choice::Console;
    return true;
  }
  // Plain stdio: the C++ streams would bring their locale machinery into the program.
  std::string content;
  errno = 0;
  std::unique_ptr<FILE, FileCloser> in(std::fopen(text, "rb"));
  if (in) {
    char block[4096];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, in.get())) > 0) content.append(block, n);
  }
  if (!in || std::ferror(in.get())) {
    why = std::string(text) + ": " + (errno != 0 ? std::strerror(errno) : "cannot read");
    return false;
  }
  options.choice = PsfGlyphOptions::Choice::Set;
  Failure failure;
  if (!ParseGlyphSet(content, options.set, &failure)) {
    why = std::string(text) + ": " + failure.reason;
    return false;
  }
  return true;
}

// Returns the command so that a caller can set the status and return in one statement; that return
// copies the command out.
ConvertCommand& Exit(ConvertCommand& command, int status) {
  command.exitStatus = status;
  return command;
}

// An option that acts on the output, as the command line gave it; takes is the FormatTakes
// bit a format must have for it to do anything (0: it acts on every format).
struct OutputOption {
  const char* name;
  unsigned takes;
};

// "PCF", "PCF and BDF": the formats whose row has the bit.
std::string FormatsTaking(unsigned bit) {
  std::vector<std::string> titles;
  for (const FontFormat& format : FontFormats()) {
    if ((format.takes & bit) != 0) titles.push_back(FontFormatTitle(format));
  }
  std::string names;
  for (size_t i = 0; i < titles.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == titles.size() ? " and " : ", ") + titles[i];
  }
  return names;
}

// Why the option does nothing for the output format, or cannot be used with it.
std::string NotTaken(const OutputOption& option, const FontFormat& format) {
  const std::string with = " with " + FontFormatTitle(format) + " output: ";
  switch (option.takes) {
    case TakesLayout:
      return option.name + std::string(" does nothing") + with + "only " +
             FormatsTaking(TakesLayout) + " output has a glyph layout";
    case TakesGzip:
      return option.name + std::string(" cannot be used") + with + FontFormatTitle(format) +
             " files are read only uncompressed";
    case TakesGlyphs:
      return option.name + std::string(" does nothing") + with + "it chooses the glyphs of " +
             FormatsTaking(TakesGlyphs) + " output only";
    case TakesFamily:
      return option.name + std::string(" does nothing") + with + "it names the family of " +
             FormatsTaking(TakesFamily) + " fonts only";
    default:
      return option.name + std::string(" does nothing") + with + "it lets an existing " +
             FormatsTaking(TakesForce) + " output be replaced";
  }
}

// The first option given that does nothing: every output option with --info, which writes
// nothing, else one the output format does not take. Empty when there is none.
std::string OptionDoingNothing(const std::vector<OutputOption>& given, const ConvertOptions& o) {
  const FontFormat& format = OutputFormat(o.form);
  for (const OutputOption& option : given) {
    if (o.info) return option.name + std::string(" does nothing with --info, which writes no file");
    if (option.takes != 0 && (format.takes & option.takes) == 0) return NotTaken(option, format);
  }
  return {};
}

}  // namespace

ConvertCommand ParseConvertCommand(int argc, char** argv) {
  ConvertCommand command;
  ConvertOptions& o = command.options;
  GlyphFormat& format = o.layout;
  std::vector<OutputOption> given;

  static const option options[] = {
      {"glyph-pad", required_argument, nullptr, GlyphPadOpt},
      {"scan-unit", required_argument, nullptr, ScanUnitOpt},
      {"bit-order", required_argument, nullptr, BitOrderOpt},
      {"byte-order", required_argument, nullptr, ByteOrderOpt},
      {"to", required_argument, nullptr, ToOpt},
      {"gzip", no_argument, nullptr, GzipOpt},
      {"scale", required_argument, nullptr, ScaleOpt},
      {"glyphs", required_argument, nullptr, GlyphsOpt},
      {"family", required_argument, nullptr, FamilyOpt},
      {"strike", required_argument, nullptr, StrikeOpt},
      {"jobs", required_argument, nullptr, 'j'},
      {"output", required_argument, nullptr, 'o'},
      {"output-dir", required_argument, nullptr, 'd'},
      {"force", no_argument, nullptr, 'f'},
      {"info", no_argument, nullptr, InfoOpt},
      {"verbose", no_argument, nullptr, 'v'},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, HelpOpt},
      {"version", no_argument, nullptr, VersionOpt},
      {nullptr, 0, nullptr, 0},
  };
  // getopt's own messages name the program by argv[0]; give it the program's name.
  static char program[] = "fonttool-convert";  // outlives the parse: argv keeps it
  if (argc > 0) argv[0] = program;
  optind = 0;  // a fresh scan of this command line, whatever was parsed before
  int opt;
  while ((opt = getopt_long(argc, argv, "j:o:d:fvqh", options, nullptr)) != -1) {
    switch (opt) {
      case GlyphPadOpt:
        given.push_back({"--glyph-pad", TakesLayout});
        if (!ParseChoice(optarg, {1, 2, 4, 8}, format.glyphPad)) {
          return Exit(command, UsageError("invalid glyph pad '" + std::string(optarg) +
                                          "' (use 1, 2, 4 or 8)"));
        }
        break;
      case ScanUnitOpt:
        given.push_back({"--scan-unit", TakesLayout});
        if (!ParseChoice(optarg, {1, 2, 4}, format.scanUnit)) {
          return Exit(command, UsageError("invalid scan unit '" + std::string(optarg) +
                                          "' (use 1, 2 or 4)"));
        }
        break;
      case BitOrderOpt:
        given.push_back({"--bit-order", TakesLayout});
        if (!ParseOrder(optarg, HighBitFirst, LowBitFirst, format.bitOrder)) {
          return Exit(command, UsageError("invalid bit order '" + std::string(optarg) +
                                          "' (use msb or lsb)"));
        }
        break;
      case ByteOrderOpt:
        given.push_back({"--byte-order", TakesLayout});
        if (!ParseOrder(optarg, HighByteFirst, LowByteFirst, format.byteOrder)) {
          return Exit(command, UsageError("invalid byte order '" + std::string(optarg) +
                                          "' (use msb or lsb)"));
        }
        break;
      case ToOpt:
        given.push_back({"--to", 0});
        o.form.format = FindFontFormat(optarg);
        if (o.form.format == nullptr || o.form.format->write == nullptr) {
          return Exit(command, UsageError("invalid output format '" + std::string(optarg) +
                                          "' (use " + WritableFormatNames() + ")"));
        }
        break;
      case GzipOpt:
        given.push_back({"--gzip", TakesGzip});
        o.form.gzip = true;
        break;
      case ScaleOpt: {
        given.push_back({"--scale", 0});
        uint8_t scale = 1;
        // 1 would leave the font as it is: an option that does nothing is refused.
        if (!ParseChoice(optarg, {2, 3, 4, 5, 6, 7, 8}, scale)) {
          return Exit(command, UsageError("invalid scale '" + std::string(optarg) +
                                          "' (use a whole number from 2 to " +
                                          std::to_string(MaxFontScale) + ")"));
        }
        o.form.scale = scale;
        break;
      }
      case StrikeOpt: {
        char* end = nullptr;
        errno = 0;
        const long ppem = std::strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || errno != 0 || ppem < 1 || ppem > 255) {
          return Exit(command, UsageError("invalid strike '" + std::string(optarg) +
                                          "' (use a pixel size from 1 to 255)"));
        }
        o.form.strike = static_cast<int>(ppem);
        break;
      }
      case GlyphsOpt: {
        given.push_back({"--glyphs", TakesGlyphs});
        std::string why;
        if (!ParseGlyphsOption(optarg, o.glyphs, why))
          return Exit(command, UsageError("invalid glyph set " + why));
        break;
      }
      case FamilyOpt:
        given.push_back({"--family", TakesFamily});
        if (*optarg == '\0') return Exit(command, UsageError("--family needs a name"));
        o.family = optarg;
        o.hasFamily = true;
        break;
      case 'j':
        given.push_back({"-j", 0});
        if (!ParseJobs(optarg, o.jobs)) {
          return Exit(command, UsageError("invalid job count '" + std::string(optarg) +
                                          "' (use a whole number from 1)"));
        }
        break;
      case 'o':
        given.push_back({"-o", 0});
        o.output = optarg;
        o.hasOutput = true;
        break;
      case 'd':
        given.push_back({"-d", 0});
        o.outputDir = optarg;
        o.hasOutputDir = true;
        break;
      case 'f':
        given.push_back({"-f", TakesForce});
        o.force = true;
        break;
      case InfoOpt:
        o.info = true;
        break;
      case 'v':
        o.verbosity = Verbosity::Verbose;
        break;
      case 'q':
        o.verbosity = Verbosity::Quiet;
        break;
      case 'h':
      case HelpOpt:
        PrintConvertUsage(stdout);
        return Exit(command, std::fflush(stdout) == 0 ? 0 : 1);
      case VersionOpt:
        PrintVersion(ConvertProgramName);
        return Exit(command, std::fflush(stdout) == 0 ? 0 : 1);
      default:  // getopt has said what was wrong
        return Exit(command, UsageError(""));
    }
  }
  if (std::string why = OptionDoingNothing(given, o); !why.empty())
    return Exit(command, UsageError(why));
  o.files.assign(argv + optind, argv + argc);
  if (o.files.empty()) return Exit(command, UsageError("missing file operand"));
  if (o.hasOutput && o.hasOutputDir)
    return Exit(command, UsageError("-o and -d cannot be used together"));
  // A format that holds several sizes in one file takes every FILE into the one output.
  if (o.hasOutput && o.files.size() > 1 && OutputFormat(o.form).writeSizes == nullptr) {
    return Exit(command, UsageError("-o names the output of a single FILE, but " +
                                    std::to_string(o.files.size()) + " were given"));
  }
  return command;
}
