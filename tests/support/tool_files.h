#ifndef PATHTEST_TESTS_SUPPORT_TOOL_FILES_H
#define PATHTEST_TESTS_SUPPORT_TOOL_FILES_H

// What the tools' tests ask of the files a tool writes and of the command
// lines that run it.

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The text as one word of a shell's command line, whatever it holds.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

#endif
