#ifndef PATHTEST_HOSTS_HOST_RECORD_H
#define PATHTEST_HOSTS_HOST_RECORD_H

// What every host of this project does alike when it fills its HOST record
// and builds path elements. A host gathers its operations in one class of
// static functions, each named and typed as in the record's list, and the
// record is filled from the list: a trap in every slot the host does not
// provide, and an entry per operation.

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "pathtest/host.h"

constexpr int nHostSlots = PATHTEST_HOST_SLOTS;

namespace hostrecord {

constexpr const char* OperationName(int nSlot) {
  switch (nSlot) {
#define PATHTEST_NAME_CASE(name, slot, parameters) \
  case slot:                                       \
    return #name;
    PATHTEST_HOST_OPERATIONS(PATHTEST_NAME_CASE)
#undef PATHTEST_NAME_CASE
    default:
      return nullptr;
  }
}

// The numbers a call passes, in order, as a trace shows them; the pointers
// the host writes through are left out.
template <class... A>
std::vector<double> TracedArguments(A... args) {
  std::vector<double> traced;
  traced.reserve(sizeof...(A));
  (
      [&traced](auto arg) {
        if constexpr (std::is_arithmetic_v<decltype(arg)>) traced.push_back(double(arg));
      }(args),
      ...);
  return traced;
}

// An entry that hands the call to TOperations::Trace before the operation
// runs, so that a fault the trace injects still shows in it.
template <class TOperations, int nSlot, auto Operation>
struct CTracedEntry;

template <class TOperations, int nSlot, class... A, int (*Operation)(A...)>
struct CTracedEntry<TOperations, nSlot, Operation> {
  static int Call(A... args) {
    TOperations::Trace(OperationName(nSlot), TracedArguments(args...));
    return Operation(args...);
  }
};

template <void (*Report)(int), int N>
int Trap() {
  Report(N);
  return -1;
}

template <void (*Report)(int), int... N>
void FillTraps(HOSTPROC* slots, std::integer_sequence<int, N...>) {
  ((slots[N] = &Trap<Report, N>), ...);
}

}  // namespace hostrecord

// Points every slot of the record at a trap that hands its slot number to
// Report, so that a call through a slot the host does not provide is caught.
template <void (*Report)(int)>
void FillTraps(HOST& record) {
  hostrecord::FillTraps<Report>(reinterpret_cast<HOSTPROC*>(&record),
                                std::make_integer_sequence<int, nHostSlots>());
}

// TOperations: static int <operation>(…) for every operation, and static
// void Unexpected(int slot) for a call through any other slot.
template <class TOperations>
void FillRecord(HOST& record) {
  FillTraps<TOperations::Unexpected>(record);
#define PATHTEST_SET_ENTRY(name, slot, parameters) record.name = &TOperations::name;
  PATHTEST_HOST_OPERATIONS(PATHTEST_SET_ENTRY)
#undef PATHTEST_SET_ENTRY
}

// The same, with every call first handed to
// static void Trace(const char* name, std::vector<double> arguments).
template <class TOperations>
void FillTracedRecord(HOST& record) {
  FillTraps<TOperations::Unexpected>(record);
#define PATHTEST_SET_TRACED_ENTRY(name, slot, parameters) \
  record.name = &hostrecord::CTracedEntry<TOperations, slot, &TOperations::name>::Call;
  PATHTEST_HOST_OPERATIONS(PATHTEST_SET_TRACED_ENTRY)
#undef PATHTEST_SET_TRACED_ENTRY
}

// A path element with its padding zeroed, so that elements compare by bytes.
inline HOSTPATH MakeElement(char cmd, double x = 0, double y = 0) {
  HOSTPATH e;
  std::memset(&e, 0, sizeof e);
  e.x = x;
  e.y = y;
  e.cmd = cmd;
  return e;
}

#endif
