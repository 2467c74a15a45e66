#ifndef PATHTEST_PLUGIN_COMMAND_H
#define PATHTEST_PLUGIN_COMMAND_H

#include "pathtest/host.h"

// Result codes of one run; any other non-zero result is the host's own code
// from GetOperand.
constexpr int nResultOK = PATHTEST_RESULT_OK;
constexpr int nResultNoOperand = PATHTEST_RESULT_NO_OPERAND;
constexpr int nResultBadParameters = PATHTEST_RESULT_BAD_PARAMETERS;
constexpr int nResultException = PATHTEST_RESULT_EXCEPTION;

// One run of the command: takes the parameter string off the host's operand
// stack, bends the current path and paints it.
int fonteffect(HOST* pHOST);

#endif
