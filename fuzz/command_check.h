#ifndef PATHTEST_FUZZ_COMMAND_CHECK_H
#define PATHTEST_FUZZ_COMMAND_CHECK_H

// One run of the command over a recording host, through the entry the host
// finds by name, followed by every check that must hold after any run
// whatever the input. A broken check prints what differed and aborts, which
// the fuzzer records as a failing input.

#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/hostile_host.h"
#include "pathtest/host.h"

struct CCommandInput {
  std::string params;          // the string operand, NUL bytes and all
  std::vector<HOSTPATH> path;  // the host's current path
  double x = 0, y = 0;         // the host's current point
  // At least as many fill colours as the string can name.
  std::size_t nMaxColours = 0;
  // Every number in the input is finite and of ordinary magnitude, so no
  // coordinate, colour or width that reaches the host may be NaN or infinite.
  bool bOrdinary = false;
  // Keep the host's call log and check the order of the calls as well; only
  // for inputs whose painting stays small.
  bool bLogging = false;
  // How the host misbehaves; an honest host by default. A run that nests is
  // made twice, the second time without the nested run, and both must make
  // the same calls.
  CHostMisbehaviour host;
};

// The most host calls one run may make: nine for each strip, of which the
// whole gradient has at most the cap and two more a band (a band of one-unit
// strips may end in a part of a unit, and in one strip to its far edge where
// a unit no longer moves the cursor), three more a band for its save and
// clip, four for each element of the path, and a hundred for the operand,
// the path read, the outer save, a solid fill and the outline.
std::size_t MaxHostCalls(std::size_t nElements, std::size_t nColours);

// A number of ordinary magnitude: zero, or between 1e-6 and 1e6 either side.
bool IsOrdinary(double value);
// No number that the standard reading finds anywhere in the text, starting at
// any character, is out of the ordinary.
bool IsOrdinaryText(const std::string& text);
// At least as many colours as the parameter string can name: every colour
// token is followed by its own ';'.
std::size_t MaxColours(const std::string& params);

void RunAndCheck(const CCommandInput& input);

#endif
