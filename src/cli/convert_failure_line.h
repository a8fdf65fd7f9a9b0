#pragma once
// The converter's one line about a FILE that failed:
// "fonttool-convert: FILE[:LINE]: what failed: why", control characters shown escaped.
#include <string>

#include "actions/convert_action.h"

// input and output as messages name them ("standard input" for '-').
std::string ConvertFailureLine(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail);
