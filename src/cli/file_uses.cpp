#include "cli/file_uses.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/temporary_output.h"

namespace {

FileIdentity OfStat(const struct stat& st) { return {st.st_dev, st.st_ino, {}}; }

}  // namespace

FileIdentity IdentifyFile(const std::string& path, uint64_t* size) {
  std::string end;
  struct stat st;
  bool exists = false;
  // The end of the chain, as lstat saw it, is the file itself; a chain that cannot be
  // followed leaves the name to stat.
  if (!LookAtLinkChainEnd(path, end, st, exists)) {
    end = path;
    exists = ::stat(end.c_str(), &st) == 0;
  }
  if (exists) {
    if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
    return OfStat(st);
  }
  const size_t slash = end.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : end.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? end : end.substr(slash + 1);
  if (::stat(directory.c_str(), &st) == 0) return {st.st_dev, st.st_ino, name};
  return {0, 0, end};  // names under a directory that is not there meet only by their text
}

FileIdentity IdentifyHandle(int handle) {
  struct stat st;
  if (::fstat(handle, &st) == 0) return OfStat(st);
  std::string name(1, '\0');  // no path holds a NUL
  name.append(std::to_string(handle));
  return {0, 0, name};
}

FileIdentity StandardInputIdentity() { return {0, 0, std::string("\0stdin", 6)}; }

std::vector<std::vector<size_t>> OrderFileUses(const std::vector<std::vector<FileUse>>& uses) {
  struct Users {
    bool written = false;
    size_t lastWriter = 0;
    std::vector<size_t> readersSince;  // readers after the last writer
  };
  std::map<FileIdentity, Users> files;
  std::vector<std::vector<size_t>> waits(uses.size());
  for (size_t task = 0; task < uses.size(); ++task) {
    std::vector<size_t>& wait = waits[task];
    for (const FileUse& use : uses[task]) {
      Users& users = files[use.file];
      if (users.written) wait.push_back(users.lastWriter);
      if (use.writes) {
        wait.insert(wait.end(), users.readersSince.begin(), users.readersSince.end());
        users.written = true;
        users.lastWriter = task;
        users.readersSince.clear();
      } else {
        users.readersSince.push_back(task);
      }
    }
    std::sort(wait.begin(), wait.end());
    wait.erase(std::unique(wait.begin(), wait.end()), wait.end());
    wait.erase(std::remove(wait.begin(), wait.end(), task), wait.end());
  }
  return waits;
}
