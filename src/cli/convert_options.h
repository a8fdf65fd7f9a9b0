#pragma once
// The converter's command line: what it asks for, or the status to exit with at once.
#include <cstdio>
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "font/glyph_format.h"
#include "psf/psf_glyph_choice.h"

constexpr const char* ConvertProgramName = "fonttool-convert";

// What a run prints besides its failures: -q nothing, -v a line per file written.
enum class Verbosity { Quiet, Normal, Verbose };

struct ConvertOptions {
  GlyphFormat layout;      // glyph pad 1, scan unit 1, high bit and high byte first
  OutputForm form;         // PCF unless --to names another format; form.psfGlyphs left unset
  PsfGlyphOptions glyphs;  // --glyphs
  bool hasFamily = false;
  std::string family;  // --family: the family name of an OpenType output
  int jobs = 0;            // 0: the processors available
  bool hasOutput = false;
  std::string output;  // -o; "-" for standard output
  bool hasOutputDir = false;
  std::string outputDir;  // -d
  bool force = false;     // -f: an existing BDF may be replaced
  bool info = false;      // --info: describe each FILE instead of converting it
  Verbosity verbosity = Verbosity::Normal;
  std::vector<std::string> files;
};

struct ConvertCommand {
  ConvertOptions options;
  // Not negative: exit with this status now (--help, --version, a usage error, whose
  // message is already on standard error).
  int exitStatus = -1;
};

// Parses the arguments as getopt does (options and FILEs in any order, "--" ends options).
ConvertCommand ParseConvertCommand(int argc, char** argv);

void PrintConvertUsage(FILE* to);
