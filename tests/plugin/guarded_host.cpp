/*
 * Builds a copy of a host record in which each operation listed here is replaced by a static
 * function of its own. That function opens an AllocationFault::CInsideHost scope and passes the
 * call to the same slot of the record in pGuarded.
 */
#include "tests/plugin/guarded_host.h"

#include "tests/plugin/failing_new.h"

namespace {

// Entries get only the operation's own arguments, so they find the inner record here; a later
// GuardedRecord call redirects earlier records too.
HOST* pGuarded = nullptr;

template <class Entry>
struct CGuard;

template <class... Args>
struct CGuard<int (*)(Args...)> {
  template <int (*HOST::*pSlot)(Args...)>
  static int Call(Args... args) {
    AllocationFault::CInsideHost inside;
    return (pGuarded->*pSlot)(args...);
  }
};

}  // namespace

#define PATHTEST_GUARD(name) \
  record.name = &CGuard<decltype(HOST::name)>::template Call<&HOST::name>

HOST GuardedRecord(HOST* pInner) {
  pGuarded = pInner;
  // Slots not listed below keep pInner's own entries.
  HOST record = *pInner;
  PATHTEST_GUARD(GetString);
  PATHTEST_GUARD(StringLength);
  PATHTEST_GUARD(CurrentPoint);
  PATHTEST_GUARD(MoveTo);
  PATHTEST_GUARD(LineTo);
  PATHTEST_GUARD(CurveTo);
  PATHTEST_GUARD(NewPath);
  PATHTEST_GUARD(SetLineWidth);
  PATHTEST_GUARD(ClosePath);
  PATHTEST_GUARD(Stroke);
  PATHTEST_GUARD(Fill);
  PATHTEST_GUARD(Clip);
  PATHTEST_GUARD(GSave);
  PATHTEST_GUARD(GRestore);
  PATHTEST_GUARD(SetRGBColor);
  PATHTEST_GUARD(OperandCount);
  PATHTEST_GUARD(GetOperand);
  PATHTEST_GUARD(PopOperands);
  PATHTEST_GUARD(PathLength);
  PATHTEST_GUARD(GetPath);
  return record;
}
