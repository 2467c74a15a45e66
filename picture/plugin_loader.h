#ifndef PATHTEST_PICTURE_PLUGIN_LOADER_H
#define PATHTEST_PICTURE_PLUGIN_LOADER_H

// Loading the plug-in the way a host program does: dlopen, then Version,
// Count and Names to find the command by its name.

#include <string>

#include "plugin/exports.h"

// The version a plug-in must report.
constexpr int nPluginVersion = PATHTEST_INTERFACE_VERSION;

class CPlugin {
public:
  CPlugin() = default;
  ~CPlugin();
  CPlugin(const CPlugin&) = delete;
  CPlugin& operator=(const CPlugin&) = delete;

  // Loads the library and finds the command named command; false with the
  // reason in error, which calls the program by sProgram ("the preview")
  // where a library built for another word size is the reason.
  bool Load(const std::string& path, const char* command, std::string& error,
            const std::string& sProgram = "this program");
  PLUGINENTRY Entry() const { return m_pfnEntry; }

private:
  void* m_pLibrary = nullptr;
  PLUGINENTRY m_pfnEntry = nullptr;
};

// The directory the running program lies in.
std::string ProgramDirectory();

// The plug-in built beside the program, or else the one installed beside
// its bin directory.
std::string DefaultPluginPath();

#endif
