/*
 * Joins by plain concatenation; an empty directory with "fonts.dir" gives "/fonts.dir", at the
 * root.
 */
#include "fontdir/directory_path.h"

std::string JoinDirectoryPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\')) {
    return directory + name;
  }
  return directory + "/" + name;
}
