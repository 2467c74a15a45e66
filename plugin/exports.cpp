#include "plugin/exports.h"

#include <cxxabi.h>

#include "plugin/command.h"

namespace {

// The library's one command. The name fills the start of its 64-byte field
// and the remaining bytes are zero.
const FuncInfo aFuncInfo[] = {
    {"pathtest", pathtest},
};

constexpr int nFuncInfo = int(sizeof aFuncInfo / sizeof aFuncInfo[0]);

}  // namespace

int Version() { return PATHTEST_INTERFACE_VERSION; }

int Count() { return nFuncInfo; }

int Names(int index, FuncInfo** info, PLUGINENTRY* entry) {
  if (index >= 0 && index < Count()) {
    // The host reads the record but never writes it.
    *info = const_cast<FuncInfo*>(&aFuncInfo[index]);
    *entry = aFuncInfo[index].pfnEntry;
  } else {
    *info = nullptr;
    *entry = nullptr;
  }
  return *info != nullptr ? 1 : 0;
}

int pathtest(HOST* pHOST) {
  try {
    return fonteffect(pHOST);
#if defined(__GLIBCXX__)
  } catch (abi::__forced_unwind&) {
    // The host is ending this thread (pthread_exit, or a cancellation inside
    // one of its calls): the unwinding must reach the thread's start. Only
    // the GNU runtime unwinds a thread this way.
    throw;
#endif
  } catch (...) {
    return nResultException;
  }
}
