#include "hosts/recording_host.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "hosts/call_format.h"

namespace {

// Per thread, so that hosts on several threads run the command at once.
thread_local CRecordingHost* pCurrentHost = nullptr;

bool SameElement(const HOSTPATH& a, const HOSTPATH& b) {
  return a.cmd == b.cmd && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
         std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

bool SamePath(const std::vector<HOSTPATH>& a, const std::vector<HOSTPATH>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameElement(a[i], b[i])) return false;
  return true;
}

CHostState& State() { return CRecordingHost::Current().m_State; }

void Append(char cmd, double x, double y) {
  State().path.push_back(MakeElement(cmd, x, y));
  State().x = x;
  State().y = y;
}

// The entry points. Each logs itself first, so that a fault injected into a
// call still shows in the log.

int HostGetString(HOSTHANDLE h, char* buffer, int length, int* written) {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("GetString", {double(h), double(length)});
  return host.m_Operands.GetString(h, buffer, length, written);
}

int HostStringLength(HOSTHANDLE h, int* length) {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("StringLength", {double(h)});
  return host.m_Operands.StringLength(h, length);
}

int HostCurrentPoint(double* x, double* y) {
  CRecordingHost::Current().Log("CurrentPoint");
  *x = State().x;
  *y = State().y;
  return 0;
}

int HostMoveTo(double x, double y) {
  CRecordingHost::Current().Log("MoveTo", {x, y});
  Append('m', x, y);
  return 0;
}

int HostLineTo(double x, double y) {
  CRecordingHost::Current().Log("LineTo", {x, y});
  Append('l', x, y);
  return 0;
}

int HostCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  CRecordingHost::Current().Log("CurveTo", {x1, y1, x2, y2, x3, y3});
  State().path.push_back(MakeElement('1', x1, y1));
  State().path.push_back(MakeElement('2', x2, y2));
  Append('c', x3, y3);
  return 0;
}

int HostNewPath() {
  CRecordingHost::Current().Log("NewPath");
  State().path.clear();
  return 0;
}

int HostSetLineWidth(double width) {
  CRecordingHost::Current().Log("SetLineWidth", {width});
  State().lineWidth = width;
  return 0;
}

int HostClosePath() {
  CRecordingHost::Current().Log("ClosePath");
  // The close element carries the start of its subpath, where the current
  // point returns.
  double x = State().x, y = State().y;
  for (auto it = State().path.rbegin(); it != State().path.rend(); ++it)
    if (it->cmd == 'm') {
      x = it->x;
      y = it->y;
      break;
    }
  Append('h', x, y);
  return 0;
}

// Painting consumes the path, as in a page-description host.
int HostStroke() {
  CRecordingHost::Current().Log("Stroke");
  State().path.clear();
  return 0;
}

int HostFill() {
  CRecordingHost::Current().Log("Fill");
  State().path.clear();
  return 0;
}

int HostClip() {
  CRecordingHost::Current().Log("Clip");
  State().clip.push_back(State().path);
  return 0;
}

int HostGSave() {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("GSave");
  host.m_Saved.push_back(host.m_State);
  return 0;
}

int HostGRestore() {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("GRestore");
  if (host.m_Saved.empty()) {
    host.m_Problems.push_back("GRestore without GSave");
    return 1;
  }
  host.m_State = std::move(host.m_Saved.back());
  host.m_Saved.pop_back();
  return 0;
}

int HostSetRGBColor(double red, double green, double blue) {
  CRecordingHost::Current().Log("SetRGBColor", {red, green, blue});
  State().red = red;
  State().green = green;
  State().blue = blue;
  return 0;
}

int HostOperandCount(int* count) {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("OperandCount");
  *count = int(host.m_Operands.size());
  return 0;
}

int HostGetOperand(int index, HOSTHANDLE* out) {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("GetOperand", {double(index)});
  if (host.m_nGetOperandResult != 0) return host.m_nGetOperandResult;
  return host.m_Operands.GetOperand(index, out);
}

int HostPopOperands(int n) {
  CRecordingHost& host = CRecordingHost::Current();
  host.Log("PopOperands", {double(n)});
  return host.m_Operands.Pop(n);
}

int HostPathLength(int* count) {
  CRecordingHost::Current().Log("PathLength");
  *count = int(State().path.size());
  return 0;
}

int HostGetPath(HOSTPATH* elements) {
  CRecordingHost::Current().Log("GetPath");
  if (!State().path.empty())
    std::memcpy(elements, State().path.data(), State().path.size() * sizeof(HOSTPATH));
  return 0;
}

void ReportUnexpected(int slot) {
  CRecordingHost& host = CRecordingHost::Current();
  const std::string what = "unexpected slot " + std::to_string(slot);
  host.Log(what.c_str());
  host.m_Problems.push_back(what);
}

}  // namespace

std::string CHostCall::Text() const { return FormatCall(name, args); }

bool CHostState::operator==(const CHostState& other) const {
  if (!SamePath(path, other.path) || clip.size() != other.clip.size()) return false;
  for (size_t i = 0; i < clip.size(); ++i)
    if (!SamePath(clip[i], other.clip[i])) return false;
  return red == other.red && green == other.green && blue == other.blue &&
         lineWidth == other.lineWidth && x == other.x && y == other.y;
}

CRecordingHost::CRecordingHost() : m_pPrevious(pCurrentHost) {
  FillTraps<ReportUnexpected>(m_Host);
#define PATHTEST_SET_ENTRY(name) m_Host.name = Host##name;
  PATHTEST_HOST_OPERATIONS(PATHTEST_SET_ENTRY)
#undef PATHTEST_SET_ENTRY
  pCurrentHost = this;
}

CRecordingHost::~CRecordingHost() { pCurrentHost = m_pPrevious; }

CRecordingHost& CRecordingHost::Current() {
  assert(pCurrentHost && "a CRecordingHost must exist while its record is used");
  return *pCurrentHost;
}

void CRecordingHost::PushOperand(const std::string& text) { m_Operands.Push(text); }

void CRecordingHost::ThrowOn(const std::string& name, int nth) {
  m_ThrowName = name;
  m_nThrowNth = nth;
  m_Counts.clear();
}

void CRecordingHost::ThrowAtCall(size_t nth) { m_nThrowAtCall = nth == 0 ? 0 : m_nCalls + nth; }

void CRecordingHost::Log(const char* name, std::vector<double> args) {
  ++m_nCalls;
  for (double a : args)
    if (!std::isfinite(a)) m_bNonFinite = true;
  const bool bThrowHere = (m_nThrowNth > 0 && m_ThrowName == name && ++m_Counts[name] == m_nThrowNth) ||
                          (m_nThrowAtCall != 0 && m_nCalls == m_nThrowAtCall);
  if (m_bLogging) m_Calls.push_back(CHostCall{name, std::move(args)});
  if (bThrowHere) throw CHostFault(std::string("injected fault in ") + name);
}

std::vector<std::string> CRecordingHost::CallTexts() const {
  std::vector<std::string> texts;
  for (const CHostCall& c : m_Calls) texts.push_back(c.Text());
  return texts;
}

std::vector<std::string> CRecordingHost::CallNames() const {
  std::vector<std::string> names;
  for (const CHostCall& c : m_Calls) names.push_back(c.name);
  return names;
}

std::string CRecordingHost::LogText() const {
  std::string text = "host calls (" + std::to_string(m_nCalls) + "):\n";
  for (size_t i = 0; i < m_Calls.size(); ++i)
    text += "  " + std::to_string(i) + ": " + m_Calls[i].Text() + "\n";
  for (const std::string& p : m_Problems) text += "  problem: " + p + "\n";
  return text;
}

void CRecordingHost::ClearLog() {
  m_Calls.clear();
  m_nCalls = 0;
  m_Counts.clear();
}
