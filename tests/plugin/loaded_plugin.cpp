/*
 * Opens the built library once and gives tests the same exports and entry either from it or from
 * the linked core. The constructor runs inside Get; the first step that fails leaves its text in
 * m_sError, which is what IsOpen looks at.
 */
#include "tests/plugin/loaded_plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

template <class F>
bool Find(void* pLibrary, const char* name, F& function, std::string& error) {
  function = reinterpret_cast<F>(dlsym(pLibrary, name));
  if (function == nullptr) error = std::string("no symbol ") + name;
  return function != nullptr;
}

}  // namespace

const CLoadedPlugin& CLoadedPlugin::Get() {
  static const CLoadedPlugin plugin;
  return plugin;
}

CLoadedPlugin::CLoadedPlugin() {
  // RTLD_LOCAL keeps the library's symbols from resolving references in objects loaded later. The
  // handle is never closed, so the pointers taken from it stay valid.
  void* pLibrary = dlopen(PATHTEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (pLibrary == nullptr) {
    m_sError = dlerror();
    return;
  }
  // The chain stops at the first missing symbol, so the error names that one.
  if (!Find(pLibrary, "Version", m_Exports.pfnVersion, m_sError) ||
      !Find(pLibrary, "Count", m_Exports.pfnCount, m_sError) ||
      !Find(pLibrary, "Names", m_Exports.pfnNames, m_sError))
    return;
  FuncInfo* pInfo = nullptr;
  if (m_Exports.pfnNames(0, &pInfo, &m_pfnEntry) != 1 || pInfo == nullptr ||
      pInfo->pfnEntry != m_pfnEntry)
    m_sError = "Names(0) gave no record";
}

std::ostream& operator<<(std::ostream& out, EReach reach) {
  return out << (reach == EReach::Linked ? "Linked" : "Loaded");
}

CPluginExports ExportsFor(EReach reach) {
  if (reach == EReach::Linked) return CPluginExports{Version, Count, Names};
  const CLoadedPlugin& plugin = CLoadedPlugin::Get();
  // EXPECT_TRUE does not return, so the caller still gets whatever pointers were stored.
  EXPECT_TRUE(plugin.IsOpen()) << PATHTEST_LIBRARY << ": " << plugin.Error();
  return plugin.Exports();
}

PLUGINENTRY EntryFor(EReach reach) {
  if (reach == EReach::Linked) return pathtest;
  const CLoadedPlugin& plugin = CLoadedPlugin::Get();
  EXPECT_TRUE(plugin.IsOpen()) << PATHTEST_LIBRARY << ": " << plugin.Error();
  return plugin.Entry();
}
