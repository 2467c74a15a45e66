// The HOST record of the plug-in built for WebAssembly: every operation
// forwards to the function of its name that the JavaScript host gives the
// module as an import of module "host", and a call through any other slot
// traps. The host asks for the record with HostRecord and hands it to the
// entry that Names gave it, as a C host hands its own.

#include "hosts/host_record.h"

extern "C" {
#define PATHTEST_IMPORT(name, slot, parameters) \
  __attribute__((import_module("host"), import_name(#name))) int Import##name parameters;
PATHTEST_HOST_OPERATIONS(PATHTEST_IMPORT)
#undef PATHTEST_IMPORT
}

namespace {

struct CImportedOperations {
  // Nothing can be asked of a slot the JavaScript host has no function for.
  [[noreturn]] static void Unexpected(int) { __builtin_trap(); }

#define PATHTEST_FORWARD(name, slot, parameters) static constexpr auto& name = Import##name;
  PATHTEST_HOST_OPERATIONS(PATHTEST_FORWARD)
#undef PATHTEST_FORWARD
};

}  // namespace

// What a JavaScript operation threw reaches the command as an exception of
// its own language: the host catches the error and calls HostFault, whose
// exception unwinds through the operation's call into the command, which
// ends the run as it does for any exception.
struct CHostFault {};

extern "C" [[noreturn]] void HostFault() { throw CHostFault(); }

extern "C" HOST* HostRecord() {
  static HOST record = [] {
    HOST filled;
    FillRecord<CImportedOperations>(filled);
    return filled;
  }();
  return &record;
}
