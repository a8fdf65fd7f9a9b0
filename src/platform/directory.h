#pragma once
// Working directory, drives and directory listings over POSIX.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A file system has one root: the drive number stays 3 and setting it does nothing, so
// a caller that saves and restores it works unchanged.
constexpr int CurrentDriveNumber = 3;
int GetCurrentDrive();
void SetCurrentDrive(int number);

// The full path of the working directory in at most size bytes (NUL included); the
// buffer, or null when the path does not fit or cannot be found.
char* GetWorkingDirectory(char* buffer, size_t size);
// 0, or -1 when the directory cannot be entered.
int ChangeDirectory(const char* path);

// The name only (no directory part), in the file system's own case and length.
struct DirectoryEntry {
  std::string name;
};

struct DirectoryListing {
  std::vector<std::string> names;  // sorted byte by byte
  size_t next = 0;
  DirectoryEntry entry;  // overwritten by each NextDirectoryEntry
};
using DirectoryListingPtr = std::unique_ptr<DirectoryListing>;

// A directory lists all its entries, "." and ".." included; a path whose last component
// holds '*' or '?' lists the names of its directory that match it; a path of any other
// kind lists itself. Names come in byte-wise sorted order, so that what is built from a
// listing is the same on every machine. None when the path does not exist, nothing
// matches, or the directory cannot be read.
DirectoryListingPtr OpenDirectoryListing(const char* path);
// The next entry, or null when the listing is exhausted.
const DirectoryEntry* NextDirectoryEntry(DirectoryListing& listing);
