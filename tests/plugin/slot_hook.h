#ifndef PATHTEST_TESTS_PLUGIN_SLOT_HOOK_H
#define PATHTEST_TESTS_PLUGIN_SLOT_HOOK_H

// A host that does something of its own inside one of its operations (runs
// the command again, ends the thread, blocks): the record of another host
// with one slot replaced by an entry that makes the same call through the
// original record and then runs the thread's action.

#include "pathtest/host.h"

namespace slothook {

// The record whose entries the hooked one calls, and the action after the
// call; both per thread, so that hosts on several threads hook alike.
inline thread_local HOST original;
inline thread_local void (*pfnAction)() = nullptr;

template <class Slot>
struct CEntry;

template <class... A>
struct CEntry<int (*HOST::*)(A...)> {
  template <int (*HOST::*pSlot)(A...)>
  static int Call(A... args) {
    const int nResult = (original.*pSlot)(args...);
    if (pfnAction) pfnAction();
    return nResult;
  }
};

}  // namespace slothook

struct CSlotHook {
  const char* szSlot;
  void (*pfnInstall)(HOST& record);

  // A copy of original whose one slot also runs pfnAction, on this thread.
  HOST Hooked(const HOST& original, void (*pfnAction)()) const {
    slothook::original = original;
    slothook::pfnAction = pfnAction;
    HOST record = original;
    pfnInstall(record);
    return record;
  }
};

#define PATHTEST_SLOT_HOOK(slot)                                                            \
  CSlotHook {                                                                               \
    #slot, [](HOST& record) {                                                               \
      record.slot = &slothook::CEntry<decltype(&HOST::slot)>::template Call<&HOST::slot>; \
    }                                                                                       \
  }

#endif
