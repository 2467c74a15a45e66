// Libraries that export what a plug-in exports but are wrong in one way each,
// chosen by a FAKE_ definition, for the loader's and the tool's error paths.

#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/exports.h"

// The library without Names has no use for its command.
namespace {

#if defined(FAKE_OTHER_COMMAND)
[[maybe_unused]] const char szName[] = "other";
#else
[[maybe_unused]] const char szName[] = "pathtest";
#endif

// Returns its operand read as a number, so a test can ask for any result;
// the operand "misuse" calls a slot no command may use and an unmatched
// GRestore instead.
[[maybe_unused]] int Echo(HOST* pHOST) {
  HOSTHANDLE h = 0;
  int length = 0;
  pHOST->GetOperand(0, &h);
  pHOST->StringLength(h, &length);
  std::string text(size_t(length), '\0');
  pHOST->GetString(h, &text[0], length, &length);
  pHOST->PopOperands(1);
  if (text == "misuse") {
    reinterpret_cast<HOSTPROC*>(pHOST)[12]();
    pHOST->GRestore();
    return 0;
  }
  return std::atoi(text.c_str());
}

[[maybe_unused]] FuncInfo aFuncInfo[1];

}  // namespace

extern "C" {

int Version() {
#if defined(FAKE_OLD_VERSION)
  return 629;
#else
  return 630;
#endif
}

int Count() { return 1; }

#if !defined(FAKE_NO_NAMES)
int Names(int index, FuncInfo** info, PLUGINENTRY* entry) {
  std::strcpy(aFuncInfo[0].szName, szName);
  aFuncInfo[0].pfnEntry = Echo;
  *info = index == 0 ? &aFuncInfo[0] : nullptr;
  *entry = index == 0 ? Echo : nullptr;
  return index == 0;
}
#endif

}  // extern "C"
