#pragma once
// Running fonttool-convert as a user does, in the command-line tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "support/convert_files.h"
#include "support/test_support.h"

namespace shelltest {

inline const std::string Program = NORVANE_BINARY_DIR "/fonttool-convert";

using CliRun = testsupport::ProgramRun;

// Runs the program in dir with the arguments (already quoted for the shell).
inline CliRun RunIn(const testsupport::ScratchDir& dir, const std::string& args,
                    const std::string& prefix = "") {
  return testsupport::RunProgramIn(dir.path(), Program, args, prefix);
}

inline void CopyExample(const testsupport::ScratchDir& dir, const char* name,
                        const std::string& as) {
  testsupport::WriteWholeFile(dir.File(as), testsupport::ReadWholeFile(ExampleFont(name)));
}

// The bytes the conversion action writes for the example font in the layout and form.
inline std::vector<uint8_t> Expected(const char* name, const GlyphFormat& format,
                                     const OutputForm& form = {}) {
  testsupport::ScratchDir dir;
  EXPECT_EQ(ConvertFontFile(ExampleFont(name), dir.File("x"), format, nullptr, form), ConvertOk);
  return testsupport::ReadWholeFile(dir.File("x"));
}

}  // namespace shelltest
