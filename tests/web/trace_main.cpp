// pathtest_trace: runs the command on the recording host for each case read
// from standard input and prints the host's trace, so that another host of
// the same record (the JavaScript one of the wasm build) can be compared
// with it byte for byte.
//
// A case, little-endian: u32 count of operands, each as u32 length and its
// bytes (bottom first), u32 count and that many 20-byte path elements, the
// current point as two doubles, u32 length and the name of the operation
// that throws (empty: none), u32 which of its calls throws, i32 what
// GetOperand answers instead of its own result (0: its own).
//
// Printed for each case: one line per call, then "result N", "saved N" (the
// graphics states left saved), a line per problem the host saw, and "end".

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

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

}  // namespace

int main() {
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
