#pragma once
// Which files the conversions of one run touch, so that conversions run side by side
// never meet on a file: one that writes a file waits for the earlier ones that use it, and
// one that reads a file waits for the earlier ones that write it, as if run one by one.
#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

// A file, also one that does not exist yet: then its directory and its own name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for an existing file
  auto operator<=>(const FileIdentity&) const = default;
};

// The file a name leads to, symbolic links followed; size, when given, gets its size
// when it exists.
FileIdentity IdentifyFile(const std::string& path, uint64_t* size = nullptr);
// The file an open handle is on; standard input and output as such when that is unknown.
FileIdentity IdentifyHandle(int handle);
// Standard input: read once, so each reading of it takes it whole, as a write does.
FileIdentity StandardInputIdentity();

struct FileUse {
  FileIdentity file;
  bool writes = false;
};

// For each task (its uses in the list), the earlier tasks it must wait for. Waits that
// follow from others are left out.
std::vector<std::vector<size_t>> OrderFileUses(const std::vector<std::vector<FileUse>>& uses);
