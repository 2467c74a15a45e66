#ifndef PATHTEST_PREVIEW_EXIT_CODES_H
#define PATHTEST_PREVIEW_EXIT_CODES_H

// The exit status of pathtest-preview.

#include "picture/refusal.h"

constexpr int nExitOK = 0;
constexpr int nExitCommandFailed = 1;  // the command returned a non-zero result
constexpr int nExitUsage = 2;          // a bad option or argument
constexpr int nExitPlugin = 3;         // the plug-in could not be loaded or has no command "pathtest"
constexpr int nExitArtwork = 3;        // the SVG file could not be read or was refused: an input, like the plug-in
constexpr int nExitOutput = 4;         // the picture or the trace could not be written
constexpr int nExitHostMisuse = 5;     // the command used a slot it must not, or unbalanced GRestore

// The status for a picture refused before its run.
inline int ExitStatusFor(ERefusal why) {
  switch (why) {
    case ERefusal::none: return nExitOK;
    case ERefusal::request: return nExitUsage;
    case ERefusal::input: return nExitArtwork;
    case ERefusal::output: return nExitOutput;
  }
  return nExitUsage;
}

#endif
