#ifndef PATHTEST_TESTS_PLUGIN_LOADED_PLUGIN_H
#define PATHTEST_TESTS_PLUGIN_LOADED_PLUGIN_H

// The built library opened the way a host opens it: by path, with its three
// lookup functions found by name and the command's entry taken from the
// record that Names hands out. The library keeps its own copies of
// everything; only the HOST record crosses.

#include <ostream>
#include <string>

#include "plugin/exports.h"

struct CPluginExports {
  PFNVERSION pfnVersion;
  PFNCOUNT pfnCount;
  PFNNAMES pfnNames;
};

class CLoadedPlugin {
public:
  // Opened once per process and kept open, as a host keeps its plug-ins.
  static const CLoadedPlugin& Get();

  bool IsOpen() const { return m_sError.empty(); }
  const std::string& Error() const { return m_sError; }
  const CPluginExports& Exports() const { return m_Exports; }
  // The entry of record 0.
  PLUGINENTRY Entry() const { return m_pfnEntry; }

private:
  CLoadedPlugin();

  std::string m_sError;
  CPluginExports m_Exports = {};
  PLUGINENTRY m_pfnEntry = nullptr;
};

// How a test reaches the command: the core linked into the test program, or
// the built library through dlopen.
enum class EReach { Linked, Loaded };

std::ostream& operator<<(std::ostream& out, EReach reach);

// The exports and the entry for a way of reaching them; fails the current
// test (and gives nulls) when the library cannot be opened.
CPluginExports ExportsFor(EReach reach);
PLUGINENTRY EntryFor(EReach reach);

#endif
