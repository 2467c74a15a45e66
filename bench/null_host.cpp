#include "bench/null_host.h"

#include <algorithm>
#include <cassert>
#include <cstring>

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

int NullGetString(HOSTHANDLE, char* buffer, int length, int* written) {
  const int n = std::min(length, int(pState->operand.size()));
  std::memcpy(buffer, pState->operand.data(), size_t(n));
  if (written) *written = n;
  return 0;
}
int NullStringLength(HOSTHANDLE, int* length) {
  *length = int(pState->operand.size());
  return 0;
}
int NullCurrentPoint(double* x, double* y) {
  *x = pState->x;
  *y = pState->y;
  return 0;
}
int NullMoveTo(double x, double y) { return Fold(x, y); }
int NullLineTo(double x, double y) { return Fold(x, y); }
int NullCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Fold(x1 + y1 + x2 + y2, x3 + y3);
}
int NullNoArguments() { return Fold(1); }
int NullSetLineWidth(double width) { return Fold(width); }
int NullSetRGBColor(double red, double green, double blue) { return Fold(red + green, blue); }
int NullOperandCount(int* count) {
  *count = 1;
  return 0;
}
int NullGetOperand(int, HOSTHANDLE* out) {
  *out = 1;
  return 0;
}
int NullPopOperands(int n) { return Fold(n); }
int NullPathLength(int* count) {
  *count = int(pState->path.size());
  return 0;
}
int NullGetPath(HOSTPATH* elements) {
  if (!pState->path.empty())
    std::memcpy(elements, pState->path.data(), pState->path.size() * sizeof(HOSTPATH));
  return 0;
}
int NullUnused() {
  assert(!"the system called a slot it must not use");
  return -1;
}

}  // namespace

CNullHost::CNullHost() {
  assert(pState == nullptr && "one null host at a time");
  pState = new CNullState;
  HOSTPROC* slots = reinterpret_cast<HOSTPROC*>(&m_Host);
  for (int i = 0; i < nHostSlots; ++i) slots[i] = NullUnused;
  m_Host.GetString = NullGetString;
  m_Host.StringLength = NullStringLength;
  m_Host.CurrentPoint = NullCurrentPoint;
  m_Host.MoveTo = NullMoveTo;
  m_Host.LineTo = NullLineTo;
  m_Host.CurveTo = NullCurveTo;
  m_Host.NewPath = NullNoArguments;
  m_Host.SetLineWidth = NullSetLineWidth;
  m_Host.ClosePath = NullNoArguments;
  m_Host.Stroke = NullNoArguments;
  m_Host.Fill = NullNoArguments;
  m_Host.Clip = NullNoArguments;
  m_Host.GSave = NullNoArguments;
  m_Host.GRestore = NullNoArguments;
  m_Host.SetRGBColor = NullSetRGBColor;
  m_Host.OperandCount = NullOperandCount;
  m_Host.GetOperand = NullGetOperand;
  m_Host.PopOperands = NullPopOperands;
  m_Host.PathLength = NullPathLength;
  m_Host.GetPath = NullGetPath;
}

CNullHost::~CNullHost() {
  delete pState;
  pState = nullptr;
}

void CNullHost::SetPath(const std::vector<HOSTPATH>& path) { pState->path = path; }

void CNullHost::SetCurrentPoint(double x, double y) {
  pState->x = x;
  pState->y = y;
}

void CNullHost::SetOperand(const std::string& text) { pState->operand = text; }

double CNullHost::Sum() const { return pState->sum; }
