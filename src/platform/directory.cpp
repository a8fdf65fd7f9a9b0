/*
 * Wraps the working directory calls and builds sorted directory listings. A listing is read whole
 * and sorted when opened, then handed out name by name, so later changes on disk do not affect it.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// memcmp compares bytes as unsigned and ignores the locale. When one name begins the other, the
// shorter comes first: "ab" before "abc".
bool ByteOrder(const std::string& a, const std::string& b) {
  int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c != 0 ? c < 0 : a.size() < b.size();
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The names of directory that match pattern (every name when pattern is null).
bool ReadNames(const std::string& directory, const char* pattern, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    // With no flags set, '*' also matches a leading dot, so "*" yields "." and ".." too.
    if (pattern == nullptr || fnmatch(pattern, entry->d_name, 0) == 0)
      names.emplace_back(entry->d_name);
  }
  return true;
}

bool HasWildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

}  // namespace

int GetCurrentDrive() { return CurrentDriveNumber; }

void SetCurrentDrive(int) {}

char* GetWorkingDirectory(char* buffer, size_t size) {
  // Some systems' getcwd allocates a buffer when given null, which the caller would then have to
  // free.
  if (buffer == nullptr || size == 0) return nullptr;
  return getcwd(buffer, size);
}

int ChangeDirectory(const char* path) {
  if (path == nullptr) return -1;
  return chdir(path) == 0 ? 0 : -1;
}

DirectoryListingPtr OpenDirectoryListing(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  try {
    auto listing = std::make_unique<DirectoryListing>();
    std::string whole(path);
    size_t slash = whole.find_last_of('/');
    std::string last = slash == std::string::npos ? whole : whole.substr(slash + 1);
    // "fonts/a*" searches "fonts", "/a*" searches "/" and "a*" searches ".".
    std::string parent = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : whole.substr(0, slash);
    struct stat info;
    // Tested before stat, so a name that really contains '*' or '?' is still taken as a pattern.
    if (HasWildcard(last.c_str())) {
      if (!ReadNames(parent, last.c_str(), listing->names)) return nullptr;
    } else if (stat(path, &info) != 0) {
      return nullptr;
    } else if (S_ISDIR(info.st_mode)) {
      if (!ReadNames(whole, nullptr, listing->names)) return nullptr;
    } else {
      listing->names.push_back(last);
    }
    if (listing->names.empty()) return nullptr;
    std::sort(listing->names.begin(), listing->names.end(), ByteOrder);
    return listing;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

const DirectoryEntry* NextDirectoryEntry(DirectoryListing& listing) {
  if (listing.next >= listing.names.size()) return nullptr;
  // The name is moved out, so a listing can be walked only once.
  listing.entry.name = std::move(listing.names[listing.next++]);
  return &listing.entry;
}
