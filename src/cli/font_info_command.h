#pragma once
// fonttool-convert --info: what each FILE holds, on standard output, without converting.
#include <string>
#include <vector>

// Describes each FILE ('-' is standard input) in turn, a blank line between files; a file
// that cannot be read is reported on standard error as a conversion would report it.
// The exit status: 0 when every FILE was described, 1 otherwise.
int RunFontInfo(const std::vector<std::string>& files);
