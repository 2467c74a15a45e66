#ifndef PATHTEST_PLUGIN_EXPORTS_H
#define PATHTEST_PLUGIN_EXPORTS_H

// What the host finds by name when it loads the library is declared in the
// public header; this adds the command's entry.

#include "plugin/host.h"

// The entry of the command "pathtest", reached only through its record: runs
// the command and turns any exception that escapes it into -122.
int pathtest(HOST* pHOST);

#endif
