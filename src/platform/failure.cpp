/*
 * Appends the system's error text to a message, saving errno before string work can change it.
 */
#include "platform/failure.h"

#include <cerrno>
#include <cstring>

std::string WithSystemReason(const char* what) {
  const int error = errno;
  std::string text = what;
  if (error != 0) text += std::string(": ") + std::strerror(error);
  return text;
}
