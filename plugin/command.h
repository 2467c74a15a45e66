#ifndef PATHTEST_PLUGIN_COMMAND_H
#define PATHTEST_PLUGIN_COMMAND_H

#include "plugin/host.h"

// Result codes of one run; any other non-zero result is the host's own code
// from GetOperand.
constexpr int nResultOK = 0;
constexpr int nResultNoOperand = -1;
constexpr int nResultBadParameters = -120;
constexpr int nResultException = -122;

// One run of the command: takes the parameter string off the host's operand
// stack, bends the current path and paints it.
int fonteffect(HOST* pHOST);

#endif
