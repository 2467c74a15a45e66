#ifndef PATHTEST_HOSTS_HOST_RECORD_H
#define PATHTEST_HOSTS_HOST_RECORD_H

// What every host of this project does alike when it fills its HOST record
// and builds path elements.

#include <cstring>
#include <utility>

#include "plugin/host.h"

// X(name) for each operation a host provides. A host whose entry points are
// named Host<name> fills its record with
//   #define SET_ENTRY(name) record.name = Host##name;
//   PATHTEST_HOST_OPERATIONS(SET_ENTRY)
#define PATHTEST_HOST_OPERATIONS(X)                                                     \
  X(GetString) X(StringLength) X(CurrentPoint) X(MoveTo) X(LineTo) X(CurveTo) X(NewPath) \
  X(SetLineWidth) X(ClosePath) X(Stroke) X(Fill) X(Clip) X(GSave) X(GRestore)            \
  X(SetRGBColor) X(OperandCount) X(GetOperand) X(PopOperands) X(PathLength) X(GetPath)

namespace hostrecord {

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
// Report, so that a call through a slot the host does not provide is caught;
// the host then sets the slots it provides.
template <void (*Report)(int)>
void FillTraps(HOST& record) {
  hostrecord::FillTraps<Report>(reinterpret_cast<HOSTPROC*>(&record),
                                std::make_integer_sequence<int, nHostSlots>());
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
