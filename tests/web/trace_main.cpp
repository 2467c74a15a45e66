// pathtest_trace: runs the command on the recording host for each case read
// from standard input and prints the host's trace, so that another host of
// the same record (the JavaScript one of the wasm build) can be compared
// with it byte for byte. pathtest_trace --time instead runs each case on the
// benchmarks' null host and prints the fastest run's microseconds, one line a
// case, for the wasm build's benchmark to set beside its own.
//
// A case, little-endian: u32 count of operands, each as u32 length and its
// bytes (bottom first), u32 count and that many 20-byte path elements, the
// current point as two doubles, u32 length and the name of the operation
// that throws (empty: none), u32 which of its calls throws, i32 what
// GetOperand answers instead of its own result (0: its own).
//
// Printed for each case: one line per call, then "result N", "saved N" (the
// graphics states left saved), a line per problem the host saw, and "end".

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bench/null_host.h"
#include "hosts/recording_host.h"
#include "plugin/exports.h"

namespace {

template <class T>
bool Read(T& value) {
  return std::fread(&value, sizeof value, 1, stdin) == 1;
}

bool ReadBytes(std::string& text) {
  std::uint32_t n = 0;
  if (!Read(n)) return false;
  text.resize(n);
  return n == 0 || std::fread(&text[0], 1, n, stdin) == n;
}

struct CCase {
  std::vector<std::string> operands;
  std::vector<HOSTPATH> path;
  double x = 0, y = 0;
  std::string sThrowName;
  std::uint32_t nThrowNth = 0;
  std::int32_t nGetOperandResult = 0;
};

// False at the end of the input.
bool ReadCase(CCase& c, bool& bBroken) {
  std::uint32_t count = 0;
  if (!Read(count)) return false;
  c.operands.resize(count);
  for (std::string& operand : c.operands)
    if (!ReadBytes(operand)) return !(bBroken = true);
  bBroken = !Read(count);
  if (bBroken) return false;
  c.path.resize(count);
  bBroken = !((count == 0 || std::fread(c.path.data(), sizeof(HOSTPATH), count, stdin) == count) && Read(c.x) &&
              Read(c.y) && ReadBytes(c.sThrowName) && Read(c.nThrowNth) && Read(c.nGetOperandResult));
  return !bBroken;
}

// The fastest of batches of runs that each take about 20 ms, in microseconds.
double FastestRun(PLUGINENTRY entry, const CCase& c) {
  using CClock = std::chrono::steady_clock;
  CNullHost host;
  host.SetPath(c.path);
  host.SetCurrentPoint(c.x, c.y);
  host.SetOperand(c.operands.empty() ? std::string() : c.operands.back());
  double best = 1e300;
  for (int batch = 0; batch < 7; ++batch) {
    long nRuns = 0;
    const CClock::time_point start = CClock::now();
    CClock::duration elapsed{};
    do {
      entry(host.Record());
      ++nRuns;
      elapsed = CClock::now() - start;
    } while (elapsed < std::chrono::milliseconds(20));
    best = std::min(best, std::chrono::duration<double, std::micro>(elapsed).count() / double(nRuns));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const bool bTime = argc == 2 && std::string(argv[1]) == "--time";
  if (argc > 1 && !bTime) {
    std::cerr << "usage: pathtest_trace [--time] < cases\n";
    return 2;
  }
  FuncInfo* info = nullptr;
  PLUGINENTRY entry = nullptr;
  if (Names(0, &info, &entry) != 1 || std::strcmp(info->szName, "pathtest") != 0) {
    std::cerr << "pathtest_trace: the library offers no command \"pathtest\"\n";
    return 1;
  }
  std::string out;
  CCase c;
  bool bBroken = false;
  while (ReadCase(c, bBroken)) {
    if (bTime) {
      std::printf("%.3f\n", FastestRun(entry, c));
      c = CCase();
      continue;
    }
    CRecordingHost host;
    host.SetPath(c.path);
    host.SetCurrentPoint(c.x, c.y);
    for (const std::string& operand : c.operands) host.PushOperand(operand);
    if (!c.sThrowName.empty()) host.ThrowOn(c.sThrowName, int(c.nThrowNth));
    host.m_nGetOperandResult = c.nGetOperandResult;
    const int result = entry(host.Record());
    for (const CHostCall& call : host.Calls()) out += call.Text() + "\n";
    out += "result " + std::to_string(result) + "\nsaved " + std::to_string(host.m_Saved.size()) + "\n";
    for (const std::string& problem : host.m_Problems) out += "problem: " + problem + "\n";
    out += "end\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
    c = CCase();
  }
  if (bBroken) {
    std::cerr << "pathtest_trace: the input ends inside a case\n";
    return 1;
  }
  return 0;
}
