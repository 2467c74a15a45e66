/*
 * Measures and copies a string together with its terminating zero, and treats a failed stat like a
 * directory: false.
 */
#include "base/text.h"

#include <sys/stat.h>

#include <cstring>

char* strnewdup(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

bool FileIsPresent(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}
