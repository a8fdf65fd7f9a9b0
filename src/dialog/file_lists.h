#pragma once
// What the dialog's directory and file lists show, from the working directory.
#include <string>
#include <vector>

// One line of a list: the text shown and the name it stands for.
struct FileListItem {
  std::string text;  // "[..]", "[fonts]" or "font.bdf"
  std::string name;  // "..", "fonts" or "font.bdf"
};

// The subdirectories of the working directory, each as "[name]", with "[..]" for the
// parent first (none at the root); hidden ones (a leading '.') are left out.
std::vector<FileListItem> ListSubdirectories();

// The patterns the dialog's pattern box offers, the first the one it starts with; the
// last lists every font form the converter and the preview read.
inline constexpr const char* AllFontsPattern =
    "*.bdf;*.bdf.gz;*.bdf.Z;*.pcf;*.pcf.gz;*.pcf.Z;*.psf;*.psf.gz;*.psfu;*.psfu.gz;*.hex;*.hex.gz";
inline constexpr const char* DialogFilePatterns[] = {
    "*.bdf", "*.bdf.gz", "*.pcf", "*.pcf.gz", "*.psf;*.psf.gz;*.psfu;*.psfu.gz", "*.hex;*.hex.gz",
    AllFontsPattern};

struct PatternListing {
  bool listed = false;      // false: the directory part could not be entered
  std::string filePattern;  // the pattern without the directory part it had
  std::vector<FileListItem> files;
};

// The files (not directories) of the working directory that match pattern, with '*' and
// '?' as wildcards; hidden files only when the pattern itself starts with '.'. A
// directory part ("../fonts/*.bdf") is entered first and becomes the working directory;
// a pattern that names a directory enters it and lists all its files; an empty pattern
// lists all files. Patterns joined by ';' ("*.pcf;*.pcf.gz") list the files any of them
// matches, in sorted order; there a directory part counts for nothing.
PatternListing ListPatternFiles(const std::string& pattern);
