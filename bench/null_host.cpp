/*
 * Answers the host calls from a single state at file scope, because the static operations receive
 * no object. The setters supply the path, operand and point that the reading calls copy out; the
 * drawing calls only fold their arguments into a sum, which keeps the host's own cost small and
 * gives the calls a result to observe. The constructor makes the state and the destructor frees
 * it, so hosts must not overlap.
 */
#include "bench/null_host.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "hosts/host_record.h"

namespace {

struct CNullState {
  std::vector<HOSTPATH> path;
  std::string operand;
  double x = 0, y = 0;
  double sum = 0;
};

CNullState* pState = nullptr;

int Fold(double a, double b = 0) {
  pState->sum += a + b;
  return 0;
}

// The operations behind the record's entries.
struct COperations {
  // A string literal is never null, so its negation fails the assertion and puts the text in the
  // message.
  static void Unexpected(int) { assert(!"the system called a slot it must not use"); }

  static int GetString(HOSTHANDLE, char* buffer, int length, int* written) {
    // Copies at most length bytes and adds no terminating zero; the caller learns the size from
    // written.
    const int n = std::min(length, int(pState->operand.size()));
    std::memcpy(buffer, pState->operand.data(), size_t(n));
    if (written) *written = n;
    return 0;
  }
  static int StringLength(HOSTHANDLE, int* length) {
    *length = int(pState->operand.size());
    return 0;
  }
  static int CurrentPoint(double* x, double* y) {
    *x = pState->x;
    *y = pState->y;
    return 0;
  }
  static int MoveTo(double x, double y) { return Fold(x, y); }
  static int LineTo(double x, double y) { return Fold(x, y); }
  static int CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    return Fold(x1 + y1 + x2 + y2, x3 + y3);
  }
  static int NewPath() { return Fold(1); }
  static int SetLineWidth(double width) { return Fold(width); }
  static int ClosePath() { return Fold(1); }
  static int Stroke() { return Fold(1); }
  static int Fill() { return Fold(1); }
  static int Clip() { return Fold(1); }
  static int GSave() { return Fold(1); }
  static int GRestore() { return Fold(1); }
  static int SetRGBColor(double red, double green, double blue) { return Fold(red + green, blue); }
  static int OperandCount(int* count) {
    *count = 1;
    return 0;
  }
  // Whatever the index, the one operand has handle 1, and the string calls ignore the handle they
  // are given.
  static int GetOperand(int, HOSTHANDLE* out) {
    *out = 1;
    return 0;
  }
  // The operand stays in place, so a benchmark can run the same command again without setting it
  // anew.
  static int PopOperands(int n) { return Fold(n); }
  static int PathLength(int* count) {
    *count = int(pState->path.size());
    return 0;
  }
  static int GetPath(HOSTPATH* elements) {
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes. The caller's array needs room for the count from PathLength.
    if (!pState->path.empty())
      std::memcpy(elements, pState->path.data(), pState->path.size() * sizeof(HOSTPATH));
    return 0;
  }
};

}  // namespace

CNullHost::CNullHost() {
  assert(pState == nullptr && "one null host at a time");
  pState = new CNullState;
  FillRecord<COperations>(m_Host);
}

CNullHost::~CNullHost() {
  delete pState;
  // Back to null, so that the next host passes the constructor's assertion.
  pState = nullptr;
}

void CNullHost::SetPath(const std::vector<HOSTPATH>& path) { pState->path = path; }

void CNullHost::SetCurrentPoint(double x, double y) {
  pState->x = x;
  pState->y = y;
}

void CNullHost::SetOperand(const std::string& text) { pState->operand = text; }

double CNullHost::Sum() const { return pState->sum; }
