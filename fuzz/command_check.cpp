/*
 * Runs the plugin's command once over a recording host wrapped in a misbehaving one, then compares
 * what the host recorded with what the wrapper says it did. RunAndCheck is the way in; it calls
 * RunOnce, which sets up the host, finds the entry through Names, runs it and applies the checks
 * on result, operand, saved state, number of calls and call order. What counts as a right answer
 * depends on the wrapper's outcome, which Expected reduces to one of four cases. An input with a
 * nested run goes through RunOnce a second time without it, and the two runs must agree. A broken
 * check prints the input and aborts, so later checks may rely on the earlier ones.
 */
#include "fuzz/command_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The string is printed up to its first NUL, so a byte count larger than the text shown means that
// more follows it.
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
  // Only a pair that is NaN on both sides is set to zero; a NaN on one side still counts as a
  // change. Both states are copies, so the host's own is untouched.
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
// element of its own kind among those the host handed over. A GRestore that
// raised an error is not logged, and the command must not repeat it.
void CheckCallOrder(const CRecordingHost& host, const CCommandInput& input, const CHostileOutcome& outcome) {
  // A curve is counted by its closing 'c' element alone, since its control points come as '1' and
  // '2' and make no call of their own.
  static const std::map<std::string, char> aPathCalls = {
      {"MoveTo", 'm'}, {"LineTo", 'l'}, {"CurveTo", 'c'}, {"ClosePath", 'h'}};
  static const char* const aPaintCalls[] = {"SetRGBColor", "SetLineWidth", "Clip", "Fill", "Stroke"};
  static const char* const aBeforeSave[] = {"OperandCount", "GetOperand", "StringLength",
                                            "GetString", "PopOperands", "CurrentPoint"};
  std::map<char, std::size_t> emitted;
  int depth = 0;
  // bBending holds from a NewPath directly inside the outer save until the next GSave or GRestore,
  // so path calls made within an inner save are not counted against the host's path.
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
  // A GRestore that threw is missing from the log, so its GSave stays in depth. With two saves, an
  // inner restore that throws and an outer one that succeeds, depth ends at 1 and nRestoresThrown
  // is 1.
  if (depth != int(outcome.nRestoresThrown)) Fail(host, input, "a GSave without its GRestore");
  // Only the elements the host really wrote count, which may be fewer than the path holds;
  // nElementsWritten must not exceed the path's size, or the range would run past its end.
  const std::vector<HOSTPATH> handed(input.path.begin(),
                                     input.path.begin() + std::ptrdiff_t(outcome.nElementsWritten));
  for (const auto& [name, cmd] : aPathCalls)
    if (emitted[cmd] > CountCommands(handed, cmd))
      Fail(host, input, "more " + name + " calls than '" + std::string(1, cmd) + "' elements");
}

}  // namespace

// With 10 elements and 2 colours this gives 9 * nMaxStrips + 36 + 6 + 40 + 100, that is 9 *
// nMaxStrips + 182.
std::size_t MaxHostCalls(std::size_t nElements, std::size_t nColours) {
  return 9 * (std::size_t(nMaxStrips) + 2 * nColours) + 3 * nColours + 4 * nElements + 100;
}

// NaN fails every comparison here and infinity exceeds the upper limit, so both come out as not
// ordinary.
bool IsOrdinary(double value) {
  const double magnitude = std::fabs(value);
  return value == 0 || (magnitude >= 1e-6 && magnitude <= 1e6);
}

// Trying every start is stricter than reading whole numbers: "1.0000001" passes from its first
// character, but from the second it reads as .0000001, below 1e-6, and the text is refused. Starts
// after an embedded NUL are tried too.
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

namespace {

// What the host's behaviour leaves the command to answer.
enum class EExpected { Exception, NoOperand, HostCode, Ran };

// The order decides: an error raised by the host outweighs whatever else it said, and a GetOperand
// code matters only if the host had reported an operand.
EExpected Expected(const CHostileOutcome& outcome) {
  if (outcome.nThrown > 0) return EExpected::Exception;
  if (outcome.nOperandCountSaid < 1) return EExpected::NoOperand;
  if (outcome.nGetOperandCode != 0) return EExpected::HostCode;
  return EExpected::Ran;
}

void CheckResult(const CRecordingHost& host, const CCommandInput& input, const CHostileOutcome& outcome,
                 int result) {
  const std::string got = "result " + std::to_string(result);
  switch (Expected(outcome)) {
    case EExpected::Exception:
      if (result != nResultException) Fail(host, input, got + " after the host raised an error");
      break;
    case EExpected::NoOperand:
      if (result != nResultNoOperand) Fail(host, input, got + " with no operand on the stack");
      break;
    case EExpected::HostCode:
      if (result != outcome.nGetOperandCode)
        Fail(host, input, got + ", not the host's own code " + std::to_string(outcome.nGetOperandCode));
      break;
    // Either result is accepted here; RunOnce looks further into a rejection that came after the
    // operand calls.
    case EExpected::Ran:
      if (result != nResultOK && result != nResultBadParameters)
        Fail(host, input, got + " with an operand present and no fault");
      break;
  }
}

// The operand leaves the stack exactly when the command took it: not when
// the stack was empty, and after an error only when the error came after its
// PopOperands.
void CheckOperand(const CRecordingHost& host, const CCommandInput& input, const CHostileOutcome& outcome) {
  const bool bLeft = !host.m_Operands.empty();
  if (outcome.nPopsDone > 1) Fail(host, input, "more than one operand popped");
  switch (Expected(outcome)) {
    case EExpected::NoOperand:
      if (!bLeft) Fail(host, input, "an operand was taken from a stack said to be empty");
      break;
    case EExpected::Exception:
      // PopOperands is the fifth call, so an error at call 5 or earlier may leave the operand or
      // not, and both pass. From call 6 on it must be gone.
      if (bLeft && outcome.nFirstThrowAt > nOperandCalls)
        Fail(host, input, "the operand is still there after an error that came after its copy");
      break;
    // This covers HostCode as well as Ran: an operand that GetOperand failed to deliver must still
    // be popped.
    default:
      if (bLeft) Fail(host, input, "the operand was not popped");
  }
}

struct CRun {
  int result;
  std::size_t nCalls;
  std::vector<CHostCall> calls;  // when logged and asked for
};

// Arguments compare by their bits, so that NaN matches itself.
bool SameCall(const CHostCall& a, const CHostCall& b) {
  // Comparing bits also tells 0 from -0, which == would not.
  const auto sameBits = [](double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; };
  return a.name == b.name &&
         std::equal(a.args.begin(), a.args.end(), b.args.begin(), b.args.end(), sameBits);
}

CRun RunOnce(const CCommandInput& input, bool bKeepCalls) {
  CRecordingHost host;
  host.SetLogging(input.bLogging);
  host.SetPath(input.path);
  host.SetCurrentPoint(input.x, input.y);
  host.PushOperand(input.params);
  // Taken after the path and current point are set, so that the comparison below sees only what
  // the run changed.
  const CHostState before = host.m_State;

  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  if (Names(0, &info, &entry) != 1 || entry == nullptr) Fail(host, input, "no entry for the command");
  CHostileHost hostile(host, input.host);
  const int result = entry(hostile.Record());
  const CHostileOutcome& outcome = hostile.Outcome();

  CheckResult(host, input, outcome, result);
  CheckOperand(host, input, outcome);
  if (!host.m_Problems.empty()) Fail(host, input, "the host saw misuse");
  // A GRestore that threw still counts as called: the command owes one attempt for each save
  // taken, whether or not it succeeds.
  if (outcome.nSavesDone != outcome.nRestoreCalls)
    Fail(host, input, std::to_string(outcome.nSavesDone) + " GSave taken, " +
                          std::to_string(outcome.nRestoreCalls) + " GRestore called");
  if (host.m_Saved.size() != outcome.nRestoresThrown)
    Fail(host, input, std::to_string(host.m_Saved.size()) + " GSave left unmatched");
  // After a failed restore the state cannot be expected to match, so it is compared only when none
  // threw.
  if (outcome.nRestoresThrown == 0 && !SameState(host.m_State, before))
    Fail(host, input, "the host's path or graphics state changed");
  // The host may overstate its path length, so the larger figure sets the limits. A negative
  // length is raised to 0 first, as the cast would turn it into a huge number.
  const std::size_t nElements = std::max<std::size_t>(input.path.size(), std::size_t(std::max(0, outcome.nPathLengthSaid)));
  // Expected must be Ran because a host's own code could equal nResultBadParameters. Exactly
  // nOperandCalls calls means the string was refused before any graphics, which needs no further
  // check.
  if (result == nResultBadParameters && Expected(outcome) == EExpected::Ran && outcome.nCalls != nOperandCalls) {
    // Only a shape that overflows on this path is rejected after the
    // graphics began, and the run stops before it paints: at most the
    // bending's own calls and the outer save.
    if (input.bOrdinary) Fail(host, input, "an ordinary string was rejected after reaching the graphics");
    // For a path of 10 elements the limit is 5 + 7 + 10 = 22 calls.
    if (outcome.nCalls > nOperandCalls + 7 + nElements)
      Fail(host, input, "a rejected string made more calls than bending the path takes");
    for (const CHostCall& call : host.Calls())
      for (const char* paint : {"SetRGBColor", "SetLineWidth", "Clip", "Fill", "Stroke"})
        if (call.name == paint) Fail(host, input, "a rejected string painted: " + call.name);
  }
  const std::size_t nBound = MaxHostCalls(nElements, input.nMaxColours);
  if (outcome.nCalls > nBound)
    Fail(host, input, std::to_string(outcome.nCalls) + " host calls, more than " + std::to_string(nBound));
  if (input.bOrdinary && host.m_bNonFinite) Fail(host, input, "a non-finite number reached the host from ordinary input");
  if (input.bLogging) CheckCallOrder(host, input, outcome);
  // The log belongs to the local host and goes with it, so it is copied out when the caller wants
  // to compare runs.
  return CRun{result, outcome.nCalls, bKeepCalls ? host.Calls() : std::vector<CHostCall>{}};
}

}  // namespace

void RunAndCheck(const CCommandInput& input) {
  const bool bNests = input.host.Nests();
  const CRun run = RunOnce(input, bNests);
  if (!bNests) return;
  CCommandInput lone = input;
  // Everything else about the host's misbehaviour stays the same, so any difference between the
  // runs comes from the nested one.
  lone.host.nested = nullptr;
  const CRun alone = RunOnce(lone, true);
  // Without logging there are no calls to compare, and the result and the number of calls decide
  // alone.
  if (run.result == alone.result && run.nCalls == alone.nCalls &&
      std::equal(run.calls.begin(), run.calls.end(), alone.calls.begin(), alone.calls.end(), SameCall))
    return;
  std::fprintf(stderr, "a nested run changed the run around it: result %d, alone %d; %zu calls, alone %zu\n",
               run.result, alone.result, run.nCalls, alone.nCalls);
  // Goes on to the end of the longer list, with "(none)" for a call one run lacks; the second
  // column appears only where the texts differ.
  for (std::size_t i = 0; i < std::max(run.calls.size(), alone.calls.size()); ++i) {
    const std::string a = i < run.calls.size() ? run.calls[i].Text() : "(none)";
    const std::string b = i < alone.calls.size() ? alone.calls[i].Text() : "(none)";
    std::fprintf(stderr, "  %zu: %s%s%s\n", i, a.c_str(), a == b ? "" : "   alone: ", a == b ? "" : b.c_str());
  }
  std::fprintf(stderr, "parameter string: \"%s\", path of %zu elements, current point (%g, %g)\n",
               input.params.c_str(), input.path.size(), input.x, input.y);
  std::abort();
}
