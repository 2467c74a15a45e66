// A broken internal precondition in the module: its message goes to
// standard error, which the JavaScript host keeps for the error it raises
// at the abort, in the words of the C library's own. The library formats
// it with fprintf, whose formatting of every kind of number was 8 KB of
// the package's module for a message that prints one line number; here it
// is written as it stands, in one write.

#include <sys/uio.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, int line, const char* function) {
  char number[16];
  const char* end = std::to_chars(number, number + sizeof number, line).ptr;
  const char* const parts[] = {"Assertion failed: ", expression, " (", file, ": ", function, ": "};
  iovec pieces[sizeof parts / sizeof *parts + 2];
  int n = 0;
  for (const char* part : parts) pieces[n++] = {const_cast<char*>(part), std::strlen(part)};
  pieces[n++] = {number, size_t(end - number)};
  pieces[n++] = {const_cast<char*>(")\n"), 2};
  writev(2, pieces, n);
  std::abort();
}
