#include "fuzz/command_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>

#include "hosts/recording_host.h"
#include "plugin/command.h"
#include "plugin/exports.h"
#include "render/gradient.h"

namespace {

// Calls that Create makes before anything else: OperandCount, GetOperand,
// StringLength, GetString, PopOperands.
constexpr std::size_t nOperandCalls = 5;

[[noreturn]] void Fail(const CRecordingHost& host, const CCommandInput& input, const std::string& what) {
  std::fprintf(stderr, "broken after a run of the command: %s\n", what.c_str());
  std::fprintf(stderr, "parameter string (%zu bytes): \"%s\"\n", input.params.size(), input.params.c_str());
  std::fprintf(stderr, "path of %zu elements, current point (%g, %g)\n", input.path.size(), input.x, input.y);
  std::fprintf(stderr, "%s", host.LogText().c_str());
  std::abort();
}

// The host's state compares field by field, so a NaN current point, which a
// run must give back as it found it, is taken as equal to itself.
bool SameState(CHostState a, CHostState b) {
  for (auto [p, q] : {std::pair{&a.x, &b.x}, std::pair{&a.y, &b.y}})
    if (std::isnan(*p) && std::isnan(*q)) *p = *q = 0;
  return a == b;
}

std::size_t CountCommands(const std::vector<HOSTPATH>& path, char cmd) {
  std::size_t count = 0;
  for (const HOSTPATH& e : path) count += e.cmd == cmd;
  return count;
}

// From the logged calls: the saves are properly nested, at most two deep;
// every call after the first GSave lies inside the outer save, and every
// paint call inside an inner one; the bent path has at most one call per
// element of its own kind.
void CheckCallOrder(const CRecordingHost& host, const CCommandInput& input) {
  static const std::map<std::string, char> aPathCalls = {
      {"MoveTo", 'm'}, {"LineTo", 'l'}, {"CurveTo", 'c'}, {"ClosePath", 'h'}};
  static const char* const aPaintCalls[] = {"SetRGBColor", "SetLineWidth", "Clip", "Fill", "Stroke"};
  static const char* const aBeforeSave[] = {"OperandCount", "GetOperand", "StringLength",
                                            "GetString", "PopOperands", "CurrentPoint"};
  std::map<char, std::size_t> emitted;
  int depth = 0;
  bool bSaved = false, bBending = false;
  for (const CHostCall& call : host.Calls()) {
    if (call.name == "GSave") {
      bSaved = true;
      bBending = false;
      if (++depth > 2) Fail(host, input, "saves nested more than two deep");
      continue;
    }
    if (call.name == "GRestore") {
      bBending = false;
      if (--depth < 0) Fail(host, input, "GRestore without its GSave");
      continue;
    }
    if (bSaved && depth == 0) Fail(host, input, call.name + " after the outer GRestore");
    if (!bSaved && std::find(std::begin(aBeforeSave), std::end(aBeforeSave), call.name) == std::end(aBeforeSave))
      Fail(host, input, call.name + " before the outer GSave");
    if (call.name == "NewPath" && depth == 1) bBending = true;
    const auto path = aPathCalls.find(call.name);
    if (bBending && path != aPathCalls.end()) ++emitted[path->second];
    for (const char* paint : aPaintCalls)
      if (call.name == paint && depth < 2)
        Fail(host, input, call.name + " outside a save of its own");
  }
  if (depth != 0) Fail(host, input, "a GSave without its GRestore");
  for (const auto& [name, cmd] : aPathCalls)
    if (emitted[cmd] > CountCommands(input.path, cmd))
      Fail(host, input, "more " + name + " calls than '" + std::string(1, cmd) + "' elements");
}

}  // namespace

std::size_t MaxHostCalls(std::size_t nElements, std::size_t nColours) {
  const std::size_t nBent = 2 + 4 + nElements;  // CurrentPoint, GSave, the path's own
  const std::size_t nBand = 3 + 9 * std::size_t(nMaxStrips);
  const std::size_t nBands = nColours > 1 ? nColours - 1 : 0;
  const std::size_t nFill = std::max<std::size_t>(4, nBands * nBand);
  return nOperandCalls + nBent + nFill + 5 + 1;
}

bool IsOrdinary(double value) {
  const double magnitude = std::fabs(value);
  return value == 0 || (magnitude >= 1e-6 && magnitude <= 1e6);
}

bool IsOrdinaryText(const std::string& text) {
  const char* const start = text.c_str();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char* end = nullptr;
    const double value = std::strtod(start + i, &end);
    if (end != start + i && !IsOrdinary(value)) return false;
  }
  return true;
}

std::size_t MaxColours(const std::string& params) {
  std::size_t count = 0;
  for (char c : params) count += c == ';';
  return count;
}

void RunAndCheck(const CCommandInput& input) {
  CRecordingHost host;
  host.SetLogging(input.bLogging);
  host.SetPath(input.path);
  host.SetCurrentPoint(input.x, input.y);
  host.PushOperand(input.params);
  const CHostState before = host.m_State;

  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  if (Names(0, &info, &entry) != 1 || entry == nullptr) Fail(host, input, "no entry for the command");
  const int result = entry(host.Record());

  if (result != nResultOK && result != nResultBadParameters)
    Fail(host, input, "result " + std::to_string(result) + " with an operand present and no fault");
  if (!host.m_Problems.empty()) Fail(host, input, "the host saw misuse");
  if (!host.m_Saved.empty()) Fail(host, input, std::to_string(host.m_Saved.size()) + " GSave left unmatched");
  if (!SameState(host.m_State, before)) Fail(host, input, "the host's path or graphics state changed");
  if (!host.m_Operands.empty()) Fail(host, input, "the operand was not popped");
  if (result == nResultBadParameters && host.CallCount() != nOperandCalls)
    Fail(host, input, "a rejected string still reached the graphics");
  const std::size_t nBound = MaxHostCalls(input.path.size(), input.nMaxColours);
  if (host.CallCount() > nBound)
    Fail(host, input, std::to_string(host.CallCount()) + " host calls, more than " + std::to_string(nBound));
  if (input.bOrdinary && host.m_bNonFinite) Fail(host, input, "a non-finite number reached the host from ordinary input");
  if (input.bLogging) CheckCallOrder(host, input);
}
