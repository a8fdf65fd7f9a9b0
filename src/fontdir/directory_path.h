#pragma once
// Paths of the files of a font directory.
#include <string>

// directory and name with one '/' between them, none added when directory already ends
// in '/' or '\'.
std::string JoinDirectoryPath(const std::string& directory, const std::string& name);
