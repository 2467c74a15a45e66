#ifndef PATHTEST_PLUGIN_EXPORTS_H
#define PATHTEST_PLUGIN_EXPORTS_H

// What the host finds by name when it loads the library.

#include "plugin/host.h"

extern "C" {

typedef int (*PLUGINENTRY)(HOST* pHOST);

// A command record as the host reads it.
struct FuncInfo {
  char szName[64];
  PLUGINENTRY pfnEntry;
};

__attribute__((visibility("default"))) int Version();
__attribute__((visibility("default"))) int Count();
__attribute__((visibility("default"))) int Names(int index, FuncInfo** info, PLUGINENTRY* entry);

}  // extern "C"

// The entry of the command "pathtest", reached only through its record: runs
// the command and turns any exception that escapes it into -122.
int pathtest(HOST* pHOST);

#if defined(__i386__)
static_assert(sizeof(FuncInfo) == 68, "FuncInfo is 68 bytes on i386");
#endif
static_assert(offsetof(FuncInfo, pfnEntry) == 64, "the entry follows the 64-byte name");

#endif
