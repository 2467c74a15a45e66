#ifndef PATHTEST_PLUGIN_EXPORTS_H
#define PATHTEST_PLUGIN_EXPORTS_H

// What the host finds by name when it loads the library is declared in the
// public header; this adds the command's entry.

#include "pathtest/host.h"

// The entry of the command "pathtest", reached only through its record: runs
// the command and turns any exception that escapes it into -122, except the
// unwinding of a thread that the host ends, which goes on to the thread's
// start.
int pathtest(HOST* pHOST);

#endif
