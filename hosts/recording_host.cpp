/*
 * Keeps a log of the calls made through a HOST record while tracking the graphics state they lead
 * to. An entry first passes its name and numbers through Trace to Log, which counts the call,
 * stores it and may throw an armed fault; only then does the operation change m_State. GSave and
 * GRestore copy that state to and from m_Saved. Hosts nest through pCurrentHost and must be
 * destroyed in reverse order of their making.
 */
#include "hosts/recording_host.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "hosts/call_format.h"
#include "render/pathreader.h"

namespace {

// Each thread has its own current host, so a record must be called on the thread that made its
// host.
thread_local CRecordingHost* pCurrentHost = nullptr;

bool SameElement(const HOSTPATH& a, const HOSTPATH& b) {
  // Compares the coordinates' bytes, so a NaN matches the same NaN and 0 differs from -0; padding
  // plays no part.
  return a.cmd == b.cmd && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
         std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

bool SamePath(const std::vector<HOSTPATH>& a, const std::vector<HOSTPATH>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameElement(a[i], b[i])) return false;
  return true;
}

// The operations behind the record's entries; each entry logs its call
// first, so that a fault injected into a call still shows in the log.
struct COperations : CPathOperations<COperations> {
  static CHostState& State() { return CRecordingHost::Current().m_State; }

  static void Trace(const char* name, std::vector<double> args) {
    CRecordingHost::Current().Log(name, std::move(args));
  }

  static void Unexpected(int slot) {
    CRecordingHost& host = CRecordingHost::Current();
    const std::string what = "unexpected slot " + std::to_string(slot);
    // A trap passes only its slot number, so the entry has no arguments and slot 7 reads
    // "unexpected slot 7()". It counts as a call like the others.
    host.Log(what.c_str());
    host.m_Problems.push_back(what);
  }

  static int GetString(HOSTHANDLE h, char* buffer, int length, int* written) {
    return CRecordingHost::Current().m_Operands.GetString(h, buffer, length, written);
  }

  static int StringLength(HOSTHANDLE h, int* length) {
    return CRecordingHost::Current().m_Operands.StringLength(h, length);
  }

  // Painting consumes the path, as in a page-description host.
  static int Stroke() {
    State().Clear();
    return 0;
  }

  static int Fill() {
    State().Clear();
    return 0;
  }

  static int Clip() {
    State().clip.push_back(State().path);
    return 0;
  }

  static int GSave() {
    CRecordingHost& host = CRecordingHost::Current();
    // The copy includes the path and the clip, so GRestore also undoes path building and clipping
    // done since.
    host.m_Saved.push_back(host.m_State);
    return 0;
  }

  static int GRestore() {
    CRecordingHost& host = CRecordingHost::Current();
    if (host.m_Saved.empty()) {
      host.m_Problems.push_back("GRestore without GSave");
      return 1;
    }
    host.m_State = std::move(host.m_Saved.back());
    host.m_Saved.pop_back();
    return 0;
  }

  static int OperandCount(int* count) {
    *count = int(CRecordingHost::Current().m_Operands.size());
    return 0;
  }

  static int GetOperand(int index, HOSTHANDLE* out) {
    CRecordingHost& host = CRecordingHost::Current();
    // A preset result stands in for the stack's answer: the stack is not asked and out is left
    // unwritten.
    if (host.m_nGetOperandResult != 0) return host.m_nGetOperandResult;
    return host.m_Operands.GetOperand(index, out);
  }

  static int PopOperands(int n) { return CRecordingHost::Current().m_Operands.Pop(n); }

};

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
  FillTracedRecord<COperations>(m_Host);
  pCurrentHost = this;
}

CRecordingHost::~CRecordingHost() { pCurrentHost = m_pPrevious; }

CRecordingHost& CRecordingHost::Current() {
  assert(pCurrentHost && "a CRecordingHost must exist while its record is used");
  return *pCurrentHost;
}

void CRecordingHost::SetPath(const std::vector<HOSTPATH>& path) { m_State.SetElements(path); }

void CRecordingHost::PushOperand(const std::string& text) { m_Operands.Push(text); }

// Counting starts anew here: ThrowOn("LineTo", 2) makes the second LineTo from now on throw, and
// later ones pass because their count is beyond 2. An nth of 0 disarms it.
void CRecordingHost::ThrowOn(const std::string& name, int nth) {
  m_ThrowName = name;
  m_nThrowNth = nth;
  m_Counts.clear();
}

// Turns a count from now into a total: after 5 calls, an nth of 2 arms call 7. ClearLog sets
// m_nCalls back to 0 but keeps the armed total, so arm after clearing.
void CRecordingHost::ThrowAtCall(size_t nth) { m_nThrowAtCall = nth == 0 ? 0 : m_nCalls + nth; }

void CRecordingHost::Log(const char* name, std::vector<double> args) {
  ++m_nCalls;
  for (double a : args)
    if (!std::isfinite(a)) m_bNonFinite = true;
  // The order of the tests matters: m_Counts goes up only while a fault is armed and only for its
  // name. The throw waits until the call is stored, and it keeps the operation from running, so
  // the state stays as it was before the call.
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
  // The heading gives m_nCalls, which also counts calls made while m_bLogging is off, so it can
  // exceed the number of lines listed below.
  std::string text = "host calls (" + std::to_string(m_nCalls) + "):\n";
  for (size_t i = 0; i < m_Calls.size(); ++i)
    text += "  " + std::to_string(i) + ": " + m_Calls[i].Text() + "\n";
  for (const std::string& p : m_Problems) text += "  problem: " + p + "\n";
  return text;
}

// The graphics state, the operands, m_Problems and armed faults stay; a fault armed by ThrowOn
// counts its calls from zero again.
void CRecordingHost::ClearLog() {
  m_Calls.clear();
  m_nCalls = 0;
  m_Counts.clear();
  m_bNonFinite = false;
}
