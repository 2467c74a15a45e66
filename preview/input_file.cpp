/*
 * Reads a whole file or standard input in blocks into one string, gives up once the size has
 * passed the limit, and words each failure as a message for the caller.
 */
#include "preview/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadInput(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
  const bool bStdin = path == "-";
  std::FILE* file = bStdin ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = bStdin ? "standard input" : "'" + path + "'";
  if (!file) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= limit) bytes.append(buffer, n);
  // The error flag is taken before fclose, because the stream may not be touched afterwards.
  const bool bError = std::ferror(file) != 0;
  if (!bStdin) std::fclose(file);
  if (bError) {
    error = "cannot read " + name;
    return false;
  }
  if (bytes.size() > limit) {
    error = name + " is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB, the most the reader takes";
    return false;
  }
  return true;
}
